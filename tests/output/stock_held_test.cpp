// PipeWire as Debian installs it, with its PulseAudio service, its daemon or its session
// manager held up in turn while the user clicks twice: the first play's stream is still being
// made when the second play, of another format, asks for its own. The second play reaches the
// server and is heard, whatever the gap, and nothing goes wrong enough to be told.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "output/sound_system.h"
#include "output/stream_identity.h"
#include "tests/output/file_kinds.h"
#include "tests/output/held_server.h"
#include "tests/output/stderr_capture.h"
#include "tests/output/tone_devices.h"
#include "tests/support/float_capture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tone_analysis.h"
#include "tests/support/tone_play.h"

namespace {

using namespace testsupport;
using engine::OutputMode;
using What = output::ToneNews::What;

// The first file is stereo at 44.1 kHz, 660 Hz on the left and 990 Hz on the right; the second
// mono at 11,025 Hz, so 660 Hz on both sides.
constexpr const filekinds::Kind& FirstKind = filekinds::AllKinds[0];
constexpr const filekinds::Kind& SecondKind = filekinds::AllKinds[5];
constexpr double PitchSlackHz = 2;
constexpr double PauseSeconds = 0.1;  // shorter than the pause between passes

enum class Second { File, Tone };

void PrintTo(Second second, std::ostream* out) { *out << (second == Second::File ? "File" : "Tone"); }

using HeldCase = std::tuple<heldserver::Part, Second, int>;

std::string CaseName(const ::testing::TestParamInfo<HeldCase>& info) {
    const auto& [part, second, gap] = info.param;
    return std::string(part.name) + (second == Second::File ? "File" : "Tone") + "After" + std::to_string(gap) + "ms";
}

class StockHeldTest : public ::testing::TestWithParam<HeldCase> {
protected:
    void SetUp() override {
        static_assert(FirstKind.channels == 2 && SecondKind.channels == 1);
        ASSERT_TRUE(capture.Started()) << "parec does not record from the test server";
        ASSERT_TRUE(Eventually([] { return tonedevices::Pactl("list clients").find(output::StreamAppName) != std::string::npos; }));
        tone->Listen(&news);
    }
    void TearDown() override { tone->Listen(nullptr); }

    const TempFolder folder{"stock_held"};
    const std::string first = filekinds::WriteFile(folder.Path(), FirstKind).string();
    const std::string second = filekinds::WriteFile(folder.Path(), SecondKind).string();
    const std::vector<std::uint8_t> block = PlayedBlock(DefaultTone(OutputMode::Stereo));
    FloatCapture capture;
    tonedevices::NewsLog news;
    output::SoundSystem sound;
    std::unique_ptr<output::SoundPlayer> player = sound.Player();
    std::unique_ptr<output::ToneDevice> tone = sound.Tone();
};

// The sounds of the right channel, which tells the two files apart.
std::vector<Span> RightSounds(const std::vector<float>& recording) {
    return SoundSpans(ChannelOf(recording, FloatCaptureChannels, 1), FloatCaptureRate, PauseSeconds);
}

TEST_P(StockHeldTest, TheSecondPlayReachesTheServerAndIsHeard) {
    const auto& [part, which, gap] = GetParam();
    const StderrCapture errors;
    ASSERT_TRUE(heldserver::HoldAround(
        part, std::chrono::milliseconds(gap), [&] { player->PlayLooping(first); },
        [&, which = which] {
            if (which == Second::File) {
                player->PlayLooping(second);
            } else {
                player->Stop();
                tone->Play(output::FormatFor(OutputMode::Stereo), tonedevices::LoopOf(block), 1);
            }
        }))
        << "the test server could not be held";

    if (which == Second::File) {
        // Passes of the second file, the last whole one measured: 660 Hz on the right too.
        const bool heard = capture.WaitFor([](const std::vector<float>& so_far) { return RightSounds(so_far).size() >= 3; },
                                           std::chrono::seconds(20));
        player->Stop();
        ASSERT_TRUE(heard) << "the second file was not heard; on stderr:\n" << errors.Text();
        const std::vector<float> recording = capture.Samples();
        const std::vector<Span> passes = RightSounds(recording);
        const Span last = passes[passes.size() - 2];
        EXPECT_NEAR(Analyse(ChannelOf(recording, FloatCaptureChannels, 1), FloatCaptureRate, last).hz,
                    filekinds::LeftHz, PitchSlackHz);
    } else {
        EXPECT_TRUE(news.WaitFor(1, What::Sounding)) << errors.Text();
        EXPECT_TRUE(capture.WaitFor(
            [](const std::vector<float>& so_far) { return !SoundSpan(ChannelOf(so_far, FloatCaptureChannels, 0)).Empty(); },
            std::chrono::seconds(20)));
        tone->Stop();
    }
    EXPECT_EQ(errors.Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Gaps, StockHeldTest,
                         ::testing::Combine(::testing::Values(heldserver::PulseService, heldserver::Daemon,
                                                              heldserver::SessionManager),
                                            ::testing::Values(Second::File, Second::Tone),
                                            ::testing::ValuesIn(heldserver::GapsMilliseconds)),
                         CaseName);

}  // namespace
