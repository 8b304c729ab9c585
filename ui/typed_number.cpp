#include "ui/typed_number.h"

namespace ui {
namespace {

constexpr int MaximumDigits = 9;  // keeps the value within int

}  // namespace

std::optional<int> TypedWholeNumber(const QString& text, int minimum, int maximum) {
    const QString digits = text.normalized(QString::NormalizationForm_KC).trimmed();
    if (digits.isEmpty() || digits.size() > MaximumDigits) return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') return std::nullopt;
    }
    const int value = digits.toInt();
    if (value < minimum || value > maximum) return std::nullopt;
    return value;
}

}  // namespace ui
