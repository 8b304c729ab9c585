#pragma once

#include <QString>

namespace ui {

// What a typed text is as a field's value.
enum class TypedVerdict { Taken, NotAWholeNumber, OutOfRange };

struct TypedNumber {
    TypedVerdict verdict;
    int value = 0;  // when taken
};

// Reads the whole number typed into a field, taken if it lies between minimum and maximum.
// Surrounding spaces are allowed, and full-width digits as a Japanese input method types them.
// A minus sign is never taken, since every field counts from 0; such a number is out of range.
TypedNumber ReadTypedNumber(const QString& text, int minimum, int maximum);

}  // namespace ui
