// The tone on PipeWire as Debian installs it (48 kHz, PipeWire's own cycles, a float sink):
// heard at its pitch and level in each channel, with no gap.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>

#include "tests/output/stock_sound.h"
#include "tests/output/tone_devices.h"
#include "tests/support/graph_quantum.h"
#include "tests/support/tone_play.h"

namespace {

using namespace testsupport;
using engine::OutputMode;

constexpr double SecondsMeasured = 3;

struct ToneCase {
    const char* name;
    engine::ToneSettings settings;
    double leftHz;
    double rightHz;
};

void PrintTo(const ToneCase& c, std::ostream* out) { *out << c.name; }

// Mono sums the channels, and 400 Hz beside 398 Hz would beat down to silence twice a second,
// which the gap check takes for holes; so mono plays the left channel's tone alone.
engine::ToneSettings MonoTone() {
    engine::ToneSettings settings = DefaultTone(OutputMode::Mono);
    settings.channel2.amplitude = 0;
    return settings;
}

// The generator's pi is a little long, so its tones are a little high.
double Heard(double hz) { return hz * engine::PiApprox / std::numbers::pi; }

// The peak of a channel's 8-bit samples, in dBFS.
double PeakDbfs(const engine::ToneSettings& settings, int channel) {
    const std::vector<std::uint8_t> block = PlayedBlock(settings);
    const int channels = settings.outputMode == OutputMode::Stereo ? 2 : 1;
    int peak = 0;
    for (std::size_t i = static_cast<std::size_t>(channel % channels); i < block.size(); i += channels) {
        peak = std::max(peak, std::abs(block[i] - 128));
    }
    return 20 * std::log10(peak / 128.0);
}

class StockToneTest : public ::testing::TestWithParam<ToneCase> {};

TEST_P(StockToneTest, IsHeardAtItsPitchAndLevelWithoutGaps) {
    const ToneCase& c = GetParam();
    FloatCapture capture;
    ASSERT_TRUE(capture.Started()) << "parec does not record from the test server";
    // Once its connection has settled, as in the program, which connects long before the first play.
    TonePlay tone(tonedevices::SettledToneDevice());
    ASSERT_TRUE(tone.Play(c.settings));
    // From its first sound, a few seconds of it.
    ASSERT_TRUE(capture.WaitFor([](const std::vector<float>& so_far) {
        return !SoundSpan(ChannelOf(so_far, FloatCaptureChannels, 0)).Empty();
    }));
    const std::size_t cycleFrames = GraphQuantum();
    ASSERT_TRUE(capture.WaitForSeconds(SecondsMeasured));
    const std::vector<float> recording = capture.Samples();
    tone.Stop();

    const Span span = SoundSpan(ChannelOf(recording, FloatCaptureChannels, 0));
    const double leftPeak = PeakDbfs(c.settings, 0);
    const double rightPeak = PeakDbfs(c.settings, 1);
    stocksound::ExpectSteadyTone(stocksound::Measure(recording, span),
                                 {{Heard(c.leftHz), leftPeak, leftPeak}, {Heard(c.rightHz), rightPeak, rightPeak}},
                                 cycleFrames);
}

INSTANTIATE_TEST_SUITE_P(Modes, StockToneTest,
                         ::testing::Values(ToneCase{"Stereo", DefaultTone(OutputMode::Stereo), 400, 398},
                                           ToneCase{"Mono", MonoTone(), 400, 400}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
