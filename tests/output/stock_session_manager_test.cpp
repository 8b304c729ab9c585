// PipeWire as Debian installs it, its session manager gone for a while: the tone and a file
// each fail in time, told in one line for both; once the session manager is back the next
// plays are heard, and the sound's return is told once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "output/sound_system.h"
#include "tests/output/file_kinds.h"
#include "tests/output/stderr_capture.h"
#include "tests/output/tone_devices.h"
#include "tests/support/float_capture.h"
#include "tests/support/server_script.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tone_analysis.h"
#include "tests/support/tone_play.h"

namespace {

using namespace testsupport;
using engine::OutputMode;
using What = output::ToneNews::What;

// WirePlumber ended until restarted, or at the latest when destroyed.
class NoSessionManager {
public:
    // A failed script leaves `ended_` false, so Restart() and the destructor then have nothing to
    // undo.
    NoSessionManager() : ended_(RunServerScript("end-session-manager")) {}
    ~NoSessionManager() { Restart(); }
    NoSessionManager(const NoSessionManager&) = delete;
    NoSessionManager& operator=(const NoSessionManager&) = delete;

    bool Ended() const { return ended_; }
    // Clears `ended_` only when the start script succeeds, so a failed restart is tried again by
    // the destructor, and a call after a successful one runs no script and returns true.
    bool Restart() {
        if (ended_ && RunServerScript("start-session-manager")) {
            ended_ = false;
        }
        return !ended_;
    }

private:
    bool ended_;
};

TEST(StockSessionManagerTest, OneLineForTheToneAndTheFilesAndTheReturnOnce) {
    const TempFolder folder("no_session_manager");
    const std::string file = filekinds::WriteFile(folder.Path(), filekinds::AllKinds[0]).string();
    const std::vector<std::uint8_t> block = PlayedBlock(DefaultTone(OutputMode::Stereo));
    // Declared before the device so that it is destroyed after it: a failed ASSERT leaves the test
    // without reaching `Listen(nullptr)`.
    tonedevices::NewsLog news;
    output::SoundSystem sound;
    const std::unique_ptr<output::ToneDevice> tone = sound.Tone();
    const std::unique_ptr<output::SoundPlayer> player = sound.Player();
    tone->Listen(&news);
    const StderrCapture errors;
    const std::string server = std::getenv("PULSE_SERVER");
    const std::string noStream = "tonegen: the sound server at " + server +
                                 " (from PULSE_SERVER) makes no stream for the sound (is its session manager "
                                 "running?); no sound until it does\n";
    {
        // The inner scope bounds the outage: if an ASSERT in it returns early, the destructor
        // still tries to start the session manager for later tests.
        NoSessionManager gone;
        ASSERT_TRUE(gone.Ended());
        tone->Play(output::FormatFor(OutputMode::Stereo), tonedevices::LoopOf(block), 1);
        EXPECT_TRUE(news.WaitFor(1, What::NotOpened));
        player->PlayLooping(file);
        // Compares all of stderr since the capture began, not just a part: the text only grows, so
        // a second line from the player would keep this from matching.
        EXPECT_TRUE(Eventually([&] { return errors.Text() == noStream; })) << errors.Text();
        // A new play number lets the wait below tell this refusal from the news of play 1.
        tone->Play(output::FormatFor(OutputMode::Stereo), tonedevices::LoopOf(block), 2);
        EXPECT_TRUE(news.WaitFor(2, What::NotOpened));
        player->Stop();
        tone->Stop();
        ASSERT_TRUE(gone.Restart());
    }
    // Recording needs a stream of its own, which the session manager has to link, so it starts
    // only after the restart.
    FloatCapture capture;
    ASSERT_TRUE(capture.Started()) << "parec does not record from the test server";
    tone->Play(output::FormatFor(OutputMode::Stereo), tonedevices::LoopOf(block), 3);
    EXPECT_TRUE(news.WaitFor(3, What::Sounding));
    player->PlayLooping(file);
    EXPECT_TRUE(capture.WaitFor(
        [](const std::vector<float>& so_far) { return !SoundSpan(ChannelOf(so_far, FloatCaptureChannels, 0)).Empty(); }));
    player->Stop();
    tone->Stop();
    tone->Listen(nullptr);
    // Three refused plays and two heard ones leave exactly two lines: play 2 repeated no
    // complaint, and the return was not told once per player.
    EXPECT_EQ(errors.Text(), noStream + "tonegen: sound back on the server\n");
}

}  // namespace
