#pragma once

#include <QString>
#include <QStringView>

namespace ui {

// What a typed text is as a field's value.
enum class TypedVerdict { Taken, Clamped, NotAWholeNumber };

struct TypedNumber {
    TypedVerdict verdict;
    int value = 0;  // when taken, or the end of the range it was clamped to
};

// Reads a whole number typed into a field as people write one: surrounding spaces, full-width
// forms as a Japanese input method types them, digit groups of three after ",", "，" or "、",
// and the field's own unit after it (`unit`, "Hz" say, in any case and width; none if empty).
// A number outside minimum..maximum, a negative one too, is clamped to the nearer end.
TypedNumber ReadTypedNumber(const QString& text, int minimum, int maximum, QStringView unit = {});

}  // namespace ui
