// The analysis of float recordings, on made signals whose faults are known: what it measures
// of a clean tone, that it finds every kind of hole, and which holes it puts down to the server.
#include "tests/support/tone_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

constexpr int Rate = 48000;
constexpr double Hz = 400;
constexpr double Amplitude = 50;  // of 127, as the tone plays by default
constexpr double Seconds = 1.5;
constexpr std::size_t Cycle = 1024;  // a graph cycle's frames

// The tone as the sink renders it: 8-bit steps, here at the recorder's rate, its course broken
// where `shift` and `silent` say.
std::vector<float> Tone(double hz, const std::function<double(std::size_t)>& shift = {},
                        const std::function<bool(std::size_t)>& silent = {}) {
    std::vector<float> samples(static_cast<std::size_t>(Seconds * Rate));
    for (std::size_t n = 0; n < samples.size(); ++n) {
        if (silent && silent(n)) {
            continue;
        }
        const double t = (static_cast<double>(n) + (shift ? shift(n) : 0.0)) / Rate;
        samples[n] = static_cast<float>(std::trunc(Amplitude * std::sin(2 * std::numbers::pi * hz * t)) / 128);
    }
    return samples;
}

constexpr std::size_t Middle = 36000;  // frames: well inside the sound
constexpr double RightHz = 398;

struct Case {
    const char* name;
    std::function<double(std::size_t)> shift;  // frames the wave has jumped on by
    std::function<bool(std::size_t)> silent;
    std::size_t holes;    // in each channel
    bool silentHole;      // silence rather than a jump
    std::size_t gaps;     // of both channels, where the server loses cycles of `Cycle` frames
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::function<double(std::size_t)> JumpBy(double frames) {
    return [frames](std::size_t n) { return n >= Middle ? frames : 0.0; };
}
std::function<bool(std::size_t)> SilentFor(std::size_t frames, std::size_t from = Middle) {
    return [frames, from](std::size_t n) { return n >= from && n < from + frames; };
}

const Case Cases[] = {
    {"CleanTone", {}, {}, 0, false, 0},
    {"TenMillisecondsOfSilence", {}, SilentFor(480), 1, true, 2},
    {"PhaseJumpOfAQuarterPeriod", JumpBy(30), {}, 1, false, 2},
    {"TwoCyclesLostAsSilence", {}, SilentFor(2 * Cycle), 1, true, 0},
    // Cut while the wave is below zero: the step up to silence is no rising crossing of the wave.
    {"OneCycleLostAsSilenceMidWave", {}, SilentFor(Cycle, Middle + 90), 1, true, 0},
    {"OneCycleMissing", JumpBy(Cycle), {}, 1, false, 0},
    {"ThreeCyclesMissing", JumpBy(3 * Cycle), {}, 1, false, 0},
    {"SevenHundredFramesMissing", JumpBy(700), {}, 1, false, 2},
    {"HalfACycleMissing", JumpBy(Cycle / 2.0), {}, 1, false, 2},
};

class ToneAnalysisTest : public ::testing::TestWithParam<Case> {};

TEST_P(ToneAnalysisTest, FindsTheHolesAndTellsTheServersLossesFromGaps) {
    const Case& c = GetParam();
    std::vector<ToneFigures> channels;
    for (const double hz : {Hz, RightHz}) {
        SCOPED_TRACE(hz);
        const std::vector<float> samples = Tone(hz, c.shift, c.silent);
        const ToneFigures figures = Analyse(samples, Rate, SoundSpan(samples));
        EXPECT_NEAR(figures.hz, hz, 0.01);
        EXPECT_NEAR(figures.peakDbfs, 20 * std::log10(Amplitude / 128), 0.1);
        EXPECT_NEAR(figures.rmsDbfs, 20 * std::log10(Amplitude / 128 / std::sqrt(2.0)), 0.3);
        ASSERT_EQ(figures.holes.size(), c.holes);
        for (const Hole& hole : figures.holes) {
            EXPECT_EQ(hole.silent, c.silentHole);
            EXPECT_NEAR(hole.at, Middle, Rate / hz);
        }
        channels.push_back(figures);
    }
    EXPECT_EQ(Gaps(channels, Rate, Cycle).size(), c.gaps);
    // Where the server names no cycle, every hole is a gap.
    EXPECT_EQ(Gaps(channels, Rate, 0).size(), 2 * c.holes);
}

INSTANTIATE_TEST_SUITE_P(Signals, ToneAnalysisTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A capture loss takes every channel at once: a hole in one only is the sound's.
TEST(ToneAnalysisGapsTest, ACycleLostFromOneChannelOnlyIsAGap) {
    std::vector<ToneFigures> channels;
    for (const bool broken : {true, false}) {
        const std::vector<float> samples = Tone(Hz, {}, broken ? SilentFor(Cycle) : std::function<bool(std::size_t)>{});
        channels.push_back(Analyse(samples, Rate, SoundSpan(samples)));
    }
    EXPECT_EQ(Gaps(channels, Rate, Cycle).size(), 1u);
}

TEST(ToneAnalysisPitchTest, TellsTonesAHundredthOfAHertzApart) {
    for (const double hz : {398.0, 398.01, 400.0, 990.0}) {
        const std::vector<float> samples = Tone(hz);
        EXPECT_NEAR(Analyse(samples, Rate, SoundSpan(samples)).hz, hz, 0.003) << hz;
    }
}

TEST(ToneAnalysisSilenceTest, SilenceHasNoSoundToMeasure) {
    const std::vector<float> silence(Rate, 0.0F);
    EXPECT_TRUE(SoundSpan(silence).Empty());
    const ToneFigures figures = Analyse(silence, Rate, SoundSpan(silence));
    EXPECT_EQ(figures.hz, 0);
    EXPECT_TRUE(figures.holes.empty());
}

TEST(ToneAnalysisSpansTest, SplitsSoundsAtPausesButNotAtHoles) {
    // Two sounds 0.2 s apart, the second with a 10 ms hole.
    std::vector<float> samples = Tone(Hz, {}, [](std::size_t n) {
        return (n >= 24000 && n < 33600) || (n >= 50000 && n < 50480);
    });
    const std::vector<Span> spans = SoundSpans(samples, Rate, 0.1);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_NEAR(static_cast<double>(spans[0].end), 24000, 2);
    EXPECT_NEAR(static_cast<double>(spans[1].begin), 33600, 2);
    EXPECT_EQ(spans[1].end, samples.size());
}

}  // namespace
