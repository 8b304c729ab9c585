/*
 * Normalises the text, then tests its form, its sign and length, and last its range.
 */
#include "ui/typed_number.h"

namespace ui {
namespace {

constexpr int MaximumDigits = 9;  // keeps the value within int

bool AllDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') return false;
    }
    return true;
}

}  // namespace

TypedNumber ReadTypedNumber(const QString& text, int minimum, int maximum) {
    // Compatibility normalisation turns full-width digits and the full-width minus into ASCII,
    // which the checks below rely on.
    QString digits = text.normalized(QString::NormalizationForm_KC).trimmed();
    const bool negative = digits.startsWith(u'-');
    if (negative) digits.remove(0, 1);
    if (!AllDigits(digits)) return {TypedVerdict::NotAWholeNumber};
    // Tested after the digits, so "-5" is out of range while "-" alone is not a number.
    if (negative || digits.size() > MaximumDigits) return {TypedVerdict::OutOfRange};
    const int value = digits.toInt();
    if (value < minimum || value > maximum) return {TypedVerdict::OutOfRange};
    return {TypedVerdict::Taken, value};
}

}  // namespace ui
