/*
 * Turns typed text into an int within a range, with a verdict on how it got there. Normalising
 * comes first, so the later steps can test for plain ASCII digits. Unit, minus sign and group
 * separators then come off in that order, and an empty digit string signals text that is no whole
 * number.
 */
#include "ui/typed_number.h"

#include <algorithm>

namespace ui {
namespace {

constexpr int MaximumDigits = 9;  // keeps the value within int
constexpr int GroupDigits = 3;
// After compatibility normalisation "，" is ","; the ideographic comma stays itself.
constexpr char16_t GroupSeparators[] = u",、";

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool IsGroupSeparator(QChar c) { return QStringView(GroupSeparators).contains(c); }

// The digits of "1,234,567" or "1234567"; empty when the groups are not of three, or the
// separators differ.
QString UngroupedDigits(QStringView number) {
    QString digits;
    QChar separator;
    int groupSize = 0;
    bool grouped = false;
    for (const QChar c : number) {
        if (IsDigit(c)) {
            digits += c;
            ++groupSize;
            continue;
        }
        // A separator needs a digit before it, so ",123" and "1,,234" fail here.
        if (!IsGroupSeparator(c) || groupSize == 0) return {};
        // The first group may be shorter than three: "12,345" passes, "1234,567" does not.
        const bool firstGroupTooLong = !grouped && groupSize > GroupDigits;
        const bool laterGroupNotThree = grouped && groupSize != GroupDigits;
        if (firstGroupTooLong || laterGroupNotThree || (grouped && c != separator)) return {};
        separator = c;
        grouped = true;
        groupSize = 0;
    }
    // The last group has no separator after it to trigger the check, so "1,23" and "1," are caught
    // here.
    if (grouped && groupSize != GroupDigits) return {};
    return digits;
}

QStringView WithoutUnit(QStringView text, QStringView unit) {
    if (unit.isEmpty() || !text.endsWith(unit, Qt::CaseInsensitive)) return text;
    return text.chopped(unit.size()).trimmed();
}

}  // namespace

TypedNumber ReadTypedNumber(const QString& text, int minimum, int maximum, QStringView unit) {
    const QString normalized = text.normalized(QString::NormalizationForm_KC);
    // The views point into `normalized`, which must outlive them.
    QStringView number = WithoutUnit(QStringView(normalized).trimmed(), unit);
    const bool negative = number.startsWith(u'-');
    if (negative) number = number.sliced(1);
    const QString digits = UngroupedDigits(number);
    if (digits.isEmpty()) return {TypedVerdict::NotAWholeNumber};
    // Stops before the last digit, so "000" leaves "0" and "0000000012" counts as two digits, not
    // ten.
    qsizetype leadingZeros = 0;
    while (leadingZeros + 1 < digits.size() && digits[leadingZeros] == u'0') ++leadingZeros;
    if (digits.size() - leadingZeros > MaximumDigits) {
        return {TypedVerdict::Clamped, negative ? minimum : maximum};
    }
    const int magnitude = QStringView(digits).sliced(leadingZeros).toInt();
    const int value = negative ? -magnitude : magnitude;
    const int clamped = std::clamp(value, minimum, maximum);
    return {clamped == value ? TypedVerdict::Taken : TypedVerdict::Clamped, clamped};
}

}  // namespace ui
