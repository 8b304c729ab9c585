#pragma once

#include <QString>
#include <optional>

namespace ui {

// The whole number typed into a field, if it is one between minimum and maximum.
// Surrounding spaces are allowed, and full-width digits as a Japanese input method types them.
std::optional<int> TypedWholeNumber(const QString& text, int minimum, int maximum);

}  // namespace ui
