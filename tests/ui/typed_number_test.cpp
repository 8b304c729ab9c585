// How a typed text is read as a field's number, as people write numbers.
#include <ostream>

#include <gtest/gtest.h>

#include "ui/typed_number.h"

namespace {

using ui::ReadTypedNumber;
using ui::TypedVerdict;

// The bounds every parameterized reading below is taken with, both inclusive: 0 and 2000 are
// Taken, 2001 and -5 are Clamped. The rows spell these numbers out, so a changed bound changes
// their expected verdicts.
constexpr int Lowest = 0;
constexpr int Highest = 2000;

// One row: a typed text and what it must read as. A refused row leaves value out, since it is not
// compared.
struct Reading {
    const char* text;
    TypedVerdict verdict;
    int value = 0;
    // GoogleTest finds this by argument-dependent lookup and shows the typed text for a failing
    // row, in place of the struct's raw bytes.
    friend void PrintTo(const Reading& r, std::ostream* os) { *os << '"' << r.text << '"'; }
};

class FrequencyText : public testing::TestWithParam<Reading> {};

TEST_P(FrequencyText, IsReadAsWritten) {
    const Reading& r = GetParam();
    const ui::TypedNumber read = ReadTypedNumber(QString::fromUtf8(r.text), Lowest, Highest, u"Hz");
    EXPECT_EQ(read.verdict, r.verdict);
    // A refused text has no number to compare, so its value is left unchecked.
    if (r.verdict != TypedVerdict::NotAWholeNumber) {
        EXPECT_EQ(read.value, r.value);
    }
}

constexpr TypedVerdict Taken = TypedVerdict::Taken;
constexpr TypedVerdict Clamped = TypedVerdict::Clamped;
constexpr TypedVerdict Refused = TypedVerdict::NotAWholeNumber;

// The window pads its own frequency text to six characters, 440 becoming three spaces and 440, so
// that text must read back as Taken. Minus zero is zero, not a value below Lowest.
INSTANTIATE_TEST_SUITE_P(Plain, FrequencyText,
                         testing::Values(Reading{"440", Taken, 440}, Reading{"   440", Taken, 440},
                                         Reading{"\u3000４４０\u3000", Taken, 440}, Reading{"0", Taken, 0},
                                         Reading{"2000", Taken, 2000}, Reading{"0440", Taken, 440},
                                         Reading{"-0", Taken, 0}, Reading{"000", Taken, 0}));

// Grouping is judged before range: 1,000,000 is well formed and so Clamped to 2000, while 1000,000
// is Refused for its four-digit first group.
INSTANTIATE_TEST_SUITE_P(Grouped, FrequencyText,
                         testing::Values(Reading{"1,000", Taken, 1000}, Reading{"１，０００", Taken, 1000},
                                         Reading{"1、000", Taken, 1000}, Reading{"1，000", Taken, 1000},
                                         Reading{"1,000,000", Clamped, Highest},
                                         // Groups of three after the first, with one separator.
                                         Reading{"1,00", Refused}, Reading{"10,00", Refused},
                                         Reading{"1000,000", Refused}, Reading{"1,000、000", Refused},
                                         Reading{",100", Refused}, Reading{"100,", Refused},
                                         Reading{"1,,000", Refused}));

// The unit may differ in case and width and stand after a space, but comes once, behind the
// number.
INSTANTIATE_TEST_SUITE_P(WithTheUnit, FrequencyText,
                         testing::Values(Reading{"440Hz", Taken, 440}, Reading{"440 hz", Taken, 440},
                                         Reading{"４４０Ｈｚ", Taken, 440}, Reading{"４４０ｈｚ", Taken, 440},
                                         Reading{"４４０\u3000ＨＺ", Taken, 440}, Reading{"1,000Hz", Taken, 1000},
                                         Reading{"Hz", Refused}, Reading{"440Hz Hz", Refused},
                                         Reading{"440kHz", Refused}, Reading{"Hz440", Refused}));

// 99999999999 does not fit a 32-bit int, yet must end at the nearer bound without wrapping.
// Leading zeros add length, not size.
INSTANTIATE_TEST_SUITE_P(OutOfRange, FrequencyText,
                         testing::Values(Reading{"2001", Clamped, Highest}, Reading{"９９９９", Clamped, Highest},
                                         Reading{"-5", Clamped, Lowest}, Reading{"－１", Clamped, Lowest},
                                         Reading{"99999999999", Clamped, Highest},
                                         Reading{"-99999999999", Clamped, Lowest},
                                         Reading{"00000000000440", Taken, 440}));

// Spaces are dropped around a number, never inside it, and a fraction is refused, not rounded.
INSTANTIATE_TEST_SUITE_P(Refused, FrequencyText,
                         testing::Values(Reading{"", Refused}, Reading{"   ", Refused}, Reading{"-", Refused},
                                         Reading{"440.5", Refused}, Reading{"４４０．５", Refused},
                                         Reading{"abc", Refused}, Reading{"四百", Refused},
                                         Reading{"4 40", Refused}, Reading{"--5", Refused},
                                         Reading{"440-", Refused}, Reading{"0x10", Refused}));

// A field without a unit takes none; a field's unit is its own.
TEST(TypedNumber, TakesOnlyTheFieldsOwnUnit) {
    // With no unit argument, Hz is stray text, though 50 alone is in range.
    EXPECT_EQ(ReadTypedNumber(QStringLiteral("50Hz"), 0, 125).verdict, Refused);
    EXPECT_EQ(ReadTypedNumber(QStringLiteral("50"), 0, 125).value, 50);
    EXPECT_EQ(ReadTypedNumber(QStringLiteral("130"), 0, 125).value, 125);
}

}  // namespace
