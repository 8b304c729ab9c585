// Users' own sound files, of each kind in file_kinds.h, looped by the sound-file player on
// PipeWire as Debian installs it (48 kHz, PipeWire's own cycles, a float sink): each pass is
// heard whole, at the file's pitch and level in each channel, with no gap.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "output/sound_system.h"
#include "tests/output/file_kinds.h"
#include "tests/output/stock_sound.h"
#include "tests/support/graph_quantum.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace filekinds;
using namespace testsupport;

// Sounds are split at silences longer than any hole yet shorter than the pause between passes.
constexpr double PauseSeconds = 0.1;
constexpr double LengthSlackSeconds = 0.01;
constexpr double DownmixSlackDb = 6;  // six channels folded into two are quieter
constexpr std::size_t PassesChecked = 3;

// The sounds of the left channel, which every kind plays.
std::vector<Span> Passes(const std::vector<float>& recording) {
    return SoundSpans(ChannelOf(recording, FloatCaptureChannels, 0), FloatCaptureRate, PauseSeconds);
}

class StockFileTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override { ASSERT_TRUE(capture.Started()) << "parec does not record from the test server"; }

    const TempFolder folder{"stock_files"};
    FloatCapture capture;
    output::SoundSystem sound;
    std::unique_ptr<output::SoundPlayer> player = sound.Player();
};

TEST_P(StockFileTest, LoopsAtItsPitchAndLevelWholeAndWithoutGaps) {
    const Kind kind = GetParam();
    player->PlayLooping(WriteFile(folder.Path(), kind).string());
    ASSERT_TRUE(capture.WaitFor([](const std::vector<float>& so_far) { return !Passes(so_far).empty(); }));
    const std::size_t cycleFrames = GraphQuantum();
    ASSERT_TRUE(
        capture.WaitFor([](const std::vector<float>& so_far) { return Passes(so_far).size() > PassesChecked; }));
    player->Stop();
    const std::vector<float> recording = capture.Samples();
    const std::vector<Span> passes = Passes(recording);

    const double peak = 20 * std::log10(Level);
    const double lowestPeak = kind.channels > 2 ? peak - DownmixSlackDb : peak;
    const double rightHz = kind.channels == 1 ? LeftHz : RightHz;
    for (std::size_t pass = 0; pass < PassesChecked; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        const Span& heard = passes[pass];
        EXPECT_NEAR(static_cast<double>(heard.end - heard.begin) / FloatCaptureRate, SoundSeconds, LengthSlackSeconds)
            << "seconds of sound";
        EXPECT_NEAR(static_cast<double>(passes[pass + 1].begin - heard.begin) / FloatCaptureRate, PassSeconds,
                    LengthSlackSeconds)
            << "seconds from one pass to the next";
        stocksound::ExpectSteadyTone(stocksound::Measure(recording, heard),
                                     {{LeftHz, peak, lowestPeak}, {rightHz, peak, lowestPeak}}, cycleFrames);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StockFileTest, ::testing::ValuesIn(AllKinds), KindName);

}  // namespace
