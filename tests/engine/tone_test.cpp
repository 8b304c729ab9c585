/*
 * Checks the samples synthesized for sine, square and sawtooth waves against exact figures,
 * constant edge cases and amplitude limits. Each test passes two channel settings to one helper,
 * which prepares marked tables, runs the generator and hands both tables back. The checks read the
 * first SampleRate entries, one second of sound. Many tests give both channels the same settings,
 * so that a difference in how the channels are treated shows up too.
 */
#include "engine/tone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/tone_ranges.h"

namespace {

using engine::AmplitudeStep;
using engine::ChannelSettings;
using engine::DefaultAmplitude;
using engine::DefaultFrequency1;
using engine::DefaultFrequency2;
using engine::MaximumAmplitude;
using engine::MaximumFrequency;
using engine::MinimumAmplitude;
using engine::MinimumFrequency;
using engine::SampleRate;
using engine::SampleTable;
using engine::ToneSettings;
using engine::WaveKind;

// Zero would not do as a marker: it is a valid sample of every shape here, so an entry never
// written could pass for a correct one.
constexpr std::int32_t Sentinel = 0x5A5A5A5A;

struct Tables {
    std::unique_ptr<SampleTable> channel1 = std::make_unique<SampleTable>();
    std::unique_ptr<SampleTable> channel2 = std::make_unique<SampleTable>();
    Tables() {
        channel1->fill(Sentinel);
        channel2->fill(Sentinel);
    }
};

// Returning the tables moves the two pointers, not the samples. The output mode is left out of the
// braces and takes its default.
Tables Synthesize(ChannelSettings channel1, ChannelSettings channel2) {
    Tables tables;
    engine::SynthesizeChannels(ToneSettings{channel1, channel2}, *tables.channel1, *tables.channel2);
    return tables;
}

// Sum of (i + 1) * sample over one second: one number that moves if any sample does.
std::int64_t Checksum(const SampleTable& table) {
    std::int64_t sum = 0;
    // The weight is i + 1 so that sample 0 counts too, and weighting by position lets samples that
    // trade places show. The total needs 64 bits: the loud 1 Hz sawtooth alone reaches
    // -5005502250. The cast comes before the multiplication so that a leftover marker cannot
    // overflow 32 bits.
    for (std::int32_t i = 0; i < SampleRate; ++i) sum += static_cast<std::int64_t>(i + 1) * table[i];
    return sum;
}

// Exact samples; the expected figures were computed independently in double precision.
struct ExactCase {
    // Ends the generated test's name, so it must be unique within its suite and hold only
    // characters GoogleTest allows there.
    const char* name;
    ChannelSettings channel;
    std::vector<std::int32_t> first;
    std::int32_t min;
    std::int32_t max;
    std::int64_t checksum;
    // GoogleTest finds this by argument-dependent lookup and prints the name in place of the
    // object's raw bytes.
    friend void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }
};

class ExactSynthesis : public testing::TestWithParam<ExactCase> {};

TEST_P(ExactSynthesis, EveryChannelGivesTheSameSamples) {
    const ExactCase& c = GetParam();
    // The same settings on either channel: channel 2 is no longer special.
    const Tables tables = Synthesize(c.channel, c.channel);
    for (const SampleTable* table : {tables.channel1.get(), tables.channel2.get()}) {
        for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ((*table)[i], c.first[i]) << "sample " << i;
        const auto [lo, hi] = std::minmax_element(table->begin(), table->begin() + SampleRate);
        EXPECT_EQ(*lo, c.min);
        EXPECT_EQ(*hi, c.max);
        EXPECT_EQ(Checksum(*table), c.checksum);
    }
}

// Samples are cut toward zero, so peaks often fall one short of the amplitude. For
// Sawtooth400Loud, sample 1 is 2 * 125 * 400 / 22050 = 4.54, stored as 4. Its cycle positions are
// multiples of 50 and miss the turn at 11025: the next, 11050, gives 125.28 - 250 = -124.72, hence
// a minimum of -124. At 1 Hz the turn is hit exactly and the minimum is -125. For Square1999,
// sample 5 is at position 9995, still high, and sample 6 at 11994, already low.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ExactSynthesis,
    testing::Values(
        ExactCase{"Sine400", {400, 50, WaveKind::Sine}, {0, 5, 11, 16, 22, 26, 31, 35, 39, 42, 45, 47}, -49, 49, -12718495},
        ExactCase{"Sine398", {398, 50, WaveKind::Sine}, {0, 5, 11, 16, 21, 26, 31, 35, 39, 42, 45, 47}, -49, 49, -9562976},
        ExactCase{"Sine2000Loud", {2000, 125, WaveKind::Sine}, {0, 67, 113, 123, 94, 35, -34, -93, -123, -114, -68, -1}, -124, 124, -5338188},
        ExactCase{"Sine1Loud", {1, 125, WaveKind::Sine}, {0, 0, 0}, -124, 124, -9609903754},
        ExactCase{"Square1999", {1999, 35, WaveKind::Square}, {35, 35, 35, 35, 35, 35, -35, -35, -35, -35, -35, -35}, -35, 35, 2701125},
        ExactCase{"Sawtooth400Loud", {400, 125, WaveKind::Sawtooth}, {0, 4, 9, 13, 18, 22, 27, 31, 36, 40, 45, 49}, -124, 124, -10636400},
        ExactCase{"Sawtooth1Loud", {1, 125, WaveKind::Sawtooth}, {0, 0, 0}, -125, 124, -5005502250},
        ExactCase{"Sawtooth1Default", {1, 50, WaveKind::Sawtooth}, {0, 0, 0}, -50, 49, -1966157200}),
    [](const testing::TestParamInfo<ExactCase>& info) { return info.param.name; });

// Settings whose whole second is a single value.
struct ConstantCase {
    const char* name;
    ChannelSettings channel;
    std::int32_t value;
    friend void PrintTo(const ConstantCase& c, std::ostream* os) { *os << c.name; }
};

class ConstantSynthesis : public testing::TestWithParam<ConstantCase> {};

TEST_P(ConstantSynthesis, FillsTheSecondWithOneValue) {
    const ConstantCase& c = GetParam();
    const Tables tables = Synthesize(c.channel, c.channel);
    for (const SampleTable* table : {tables.channel1.get(), tables.channel2.get()}) {
        EXPECT_TRUE(std::all_of(table->begin(), table->begin() + SampleRate,
                                [&](std::int32_t s) { return s == c.value; }));
    }
}

// At 0 Hz the wave stays at the start of its cycle, where sine and sawtooth are 0 but a square is
// in its high half, hence 75. At zero amplitude both halves of the square are 0.
INSTANTIATE_TEST_SUITE_P(
    Edges, ConstantSynthesis,
    testing::Values(ConstantCase{"SineAtZeroHz", {0, 125, WaveKind::Sine}, 0},
                    ConstantCase{"SquareAtZeroHzIsHigh", {0, 75, WaveKind::Square}, 75},
                    ConstantCase{"SawtoothAtZeroHz", {0, 125, WaveKind::Sawtooth}, 0},
                    ConstantCase{"SineAtZeroAmplitude", {400, 0, WaveKind::Sine}, 0},
                    ConstantCase{"SquareAtZeroAmplitude", {400, 0, WaveKind::Square}, 0},
                    ConstantCase{"SawtoothAtZeroAmplitude", {400, 0, WaveKind::Sawtooth}, 0}),
    [](const testing::TestParamInfo<ConstantCase>& info) { return info.param.name; });

TEST(OneHertz, SquareAndSawtoothTurnAtHalfASecond) {
    const Tables tables = Synthesize({1, 50, WaveKind::Square}, {1, 125, WaveKind::Sawtooth});
    const SampleTable& square = *tables.channel1;
    const SampleTable& saw = *tables.channel2;
    EXPECT_TRUE(std::all_of(square.begin(), square.begin() + 11025, [](std::int32_t s) { return s == 50; }));
    EXPECT_TRUE(std::all_of(square.begin() + 11025, square.begin() + SampleRate, [](std::int32_t s) { return s == -50; }));
    // At 1 Hz the index is the position in the cycle. Sample 11024 is 124.99, cut to 124; at 11025
    // the value is 125 - 250 = -125; the last sample is about -0.01, which cuts to 0.
    EXPECT_EQ(saw[0], 0);
    EXPECT_EQ(saw[11024], 124);
    EXPECT_EQ(saw[11025], -125);
    EXPECT_EQ(saw[22049], 0);
}

TEST(OneHertz, DefaultAmplitudeSawtoothKeepsItsFamiliarShape) {
    const Tables tables = Synthesize({1, 50, WaveKind::Sawtooth}, {1, 50, WaveKind::Sawtooth});
    EXPECT_EQ((*tables.channel1)[11024], 49);
    EXPECT_EQ((*tables.channel1)[11025], -50);
    EXPECT_EQ((*tables.channel2)[22049], 0);
}

// At 1 Hz the first sample is in the high half and the last in the low half, so two reads cover
// both levels. Channel 1 is held at 100 while channel 2 varies, so an amplitude shared between
// them would fail.
TEST(ChannelTwoSquare, FollowsItsOwnAmplitude) {
    for (std::int32_t a : {MinimumAmplitude, AmplitudeStep, DefaultAmplitude, MaximumAmplitude}) {
        const Tables tables = Synthesize({1, 100, WaveKind::Square}, {1, a, WaveKind::Square});
        EXPECT_EQ((*tables.channel2)[0], a);
        EXPECT_EQ((*tables.channel2)[SampleRate - 1], -a);
        EXPECT_EQ((*tables.channel1)[0], 100);
    }
}

// The tables start filled with Sentinel, far out of range: an entry of the second left
// unwritten fails here too.
TEST(Ranges, EveryShapeStaysWithinItsAmplitude) {
    for (WaveKind kind : {WaveKind::Sine, WaveKind::Square, WaveKind::Sawtooth}) {
        for (std::int32_t f : {MinimumFrequency, 1, 2, 7, DefaultFrequency2, DefaultFrequency1, 1000,
                               MaximumFrequency - 1, MaximumFrequency}) {
            for (std::int32_t a : {MinimumAmplitude, DefaultAmplitude, MaximumAmplitude}) {
                const Tables tables = Synthesize({f, a, kind}, {f, a, kind});
                for (std::int32_t i = 0; i < SampleRate; ++i) {
                    const std::int32_t s = (*tables.channel1)[i];
                    // ASSERT ends the test at the first bad sample; EXPECT could report thousands
                    // for a single setting.
                    ASSERT_LE(s, a) << "kind " << static_cast<int>(kind) << " f " << f << " i " << i;
                    ASSERT_GE(s, -a) << "kind " << static_cast<int>(kind) << " f " << f << " i " << i;
                    ASSERT_EQ(s, (*tables.channel2)[i]);
                }
            }
        }
    }
}

TEST(Tables, ChannelsAreSynthesizedIndependently) {
    const Tables tables = Synthesize({400, 50, WaveKind::Sine}, {0, 0, WaveKind::Sine});
    // Sample 1 is the first that can tell the channels apart, since a sine starts at 0: 50 * sin(2
    // pi * 400 / 22050) is 5.69, cut to 5.
    EXPECT_EQ((*tables.channel1)[1], 5);
    EXPECT_EQ((*tables.channel2)[1], 0);
}

}  // namespace
