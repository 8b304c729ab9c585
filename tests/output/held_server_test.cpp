// The server held up while the user clicks twice: the first play's stream is still being made
// when the second play, of another format, asks for its own. The second play reaches the
// server and is heard whole, whatever the gap, and nothing goes wrong enough to be told.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include "output/sound_system.h"
#include "output/stream_identity.h"
#include "tests/output/held_server.h"
#include "tests/output/sound_files.h"
#include "tests/output/sound_server.h"
#include "tests/output/stderr_capture.h"
#include "tests/output/tone_devices.h"
#include "tests/support/pulse_capture.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace testsupport;
using engine::OutputMode;
using What = output::ToneNews::What;
namespace fs = std::filesystem;

// A loud square in both channels of a stereo file, where the first file is mono and quiet.
std::string StereoWav(const Bytes& mono) {
    Bytes both;
    for (std::uint8_t sample : mono) {
        both.push_back(sample);
        both.push_back(sample);
    }
    return WavHeader(static_cast<std::uint32_t>(both.size()), 2) + std::string(both.begin(), both.end());
}

// The second play: another file, or the tone as ▶ starts it (the files stopped first).
enum class Second { File, Tone };

void PrintTo(Second second, std::ostream* out) { *out << (second == Second::File ? "File" : "Tone"); }

using HeldCase = std::tuple<Second, int>;

std::string CaseName(const ::testing::TestParamInfo<HeldCase>& info) {
    return std::string(std::get<0>(info.param) == Second::File ? "File" : "Tone") + "After" +
           std::to_string(std::get<1>(info.param)) + "ms";
}

class HeldServerTest : public ::testing::TestWithParam<HeldCase> {
protected:
    void SetUp() override {
        WriteFile(quietFile, Wav(quiet));
        WriteFile(loudFile, StereoWav(loud));
        ASSERT_TRUE(capture.Started()) << "parec does not record from the test server";
        // Connected, as the program is long before the user clicks.
        ASSERT_TRUE(Eventually([] { return tonedevices::Pactl("list clients").find(output::StreamAppName) != std::string::npos; }));
        tone->Listen(&news);
    }
    void TearDown() override { tone->Listen(nullptr); }

    const TempFolder folder{"held_server"};
    const fs::path quietFile = folder / "quiet_mono.wav";
    const fs::path loudFile = folder / "loud_stereo.wav";
    const Bytes quiet = Square(QuietSwing);
    const Bytes loud = Square(LoudSwing);
    const Bytes block = NoisyBlock(engine::PcmBlockBytes, 21);
    PulseCapture capture;
    tonedevices::NewsLog news;
    output::SoundSystem sound;
    std::unique_ptr<output::SoundPlayer> player = sound.Player();
    std::unique_ptr<output::ToneDevice> tone = sound.Tone();
};

TEST_P(HeldServerTest, TheSecondPlayReachesTheServerAndIsHeard) {
    const auto [second, gap] = GetParam();
    const StderrCapture errors;
    ASSERT_TRUE(heldserver::HoldAround(
        heldserver::PulseService, std::chrono::milliseconds(gap), [&] { player->PlayLooping(quietFile); },
        [&] {
            if (second == Second::File) {
                player->PlayLooping(loudFile);
            } else {
                player->Stop();
                tone->Play(output::FormatFor(OutputMode::Stereo), tonedevices::LoopOf(block), 1);
            }
        }))
        << "the test server could not be held";

    if (second == Second::File) {
        // The loud file from its first frame, whole, and looping on.
        const Bytes loudHeard = Levels(AsHeard(loud, 1));
        const auto loudFrom = [](const Bytes& levels) {
            std::size_t at = 0;
            while (at < levels.size() && levels[at] < Silence + LoudSwing / LevelStep - 1) {
                ++at;
            }
            return at;
        };
        const bool heard = capture.WaitFor([&](const Bytes& so_far) {
            const Bytes levels = Levels(so_far);
            return Follow(From(levels, loudFrom(levels)), Repeated(loudHeard, 3)).expected >= 2 * loudHeard.size();
        }, std::chrono::seconds(20));
        player->Stop();
        EXPECT_TRUE(heard) << "the second file was not heard whole; on stderr:\n" << errors.Text();
    } else {
        EXPECT_TRUE(news.WaitFor(1, What::Sounding)) << errors.Text();
        ASSERT_TRUE(capture.WaitFor([](const Bytes& so_far) { return SoundOnly(so_far).size() >= CaptureBytesPerSecond; }));
        tone->Stop();
        const Bytes heard = tonedevices::Prefix(Sound(capture.Bytes()), CaptureBytesPerSecond);
        EXPECT_EQ(FirstDifference(heard, tonedevices::Prefix(block, heard.size())), heard.size());
    }
    EXPECT_EQ(errors.Text(), "");
    EXPECT_TRUE(Eventually([] { return SinkInputs().find(output::StreamAppName) == std::string::npos; }))
        << "a stream of ours stayed open:\n" << SinkInputs();
}

INSTANTIATE_TEST_SUITE_P(Gaps, HeldServerTest,
                         ::testing::Combine(::testing::Values(Second::File, Second::Tone),
                                            ::testing::ValuesIn(heldserver::GapsMilliseconds)),
                         CaseName);

}  // namespace
