// A sound server that stops answering: plays and stops still return at once, what was stopped
// never sounds, nothing of ours stays open, and once the server answers again the next play is heard.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <ostream>
#include <string>

#include "output/sound_system.h"
#include "tests/output/sound_files.h"
#include "tests/output/sound_server.h"
#include "tests/support/pulse_capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace testsupport;
namespace fs = std::filesystem;

// Far above what a busy machine adds to a call that returns at once, far below a wait on the server.
constexpr auto CallsReturnWithin = std::chrono::seconds(2);

struct Start {
    const char* name;
    bool playedBefore;  // the server known before it falls silent; else the silence meets the first play
};

void PrintTo(const Start& start, std::ostream* out) { *out << start.name; }

class SilentServerTest : public ::testing::TestWithParam<Start> {
protected:
    void SetUp() override {
        WriteFile(file, Wav(quiet));
        ASSERT_TRUE(capture.Started()) << "parec does not record from the test server";
    }

    const TempFolder folder{"silent_server"};
    const fs::path file = folder / "silent_server.wav";
    const Bytes quiet = Square(QuietSwing);
    PulseCapture capture;
    output::SoundSystem sound;
    std::unique_ptr<output::SoundPlayer> player = sound.Player();
};

TEST_P(SilentServerTest, PlayAndStopReturnAndTheNextPlayIsHeard) {
    if (GetParam().playedBefore) {
        player->PlayOnce(file);
        ASSERT_TRUE(capture.WaitFor(Ended));
        ASSERT_TRUE(Eventually([] { return SinkInputs().empty(); })) << SinkInputs();
    }
    const std::size_t before = capture.Size();
    {
        ServerPause silent;
        ASSERT_TRUE(silent.Paused());
        // The window's thread: a looping play, then a stop, while the player's thread waits on the server.
        auto calls = std::async(std::launch::async, [this] {
            player->PlayLooping(file);
            player->Stop();
        });
        const bool returned = calls.wait_for(CallsReturnWithin) == std::future_status::ready;
        silent.Resume();
        calls.wait();
        EXPECT_TRUE(returned) << "a play or a stop waited for the silent server";
    }

    player->PlayOnce(file);
    ASSERT_TRUE(capture.WaitFor([before](const Bytes& so_far) { return Ended(From(so_far, before)); }));
    // The file once: nothing of the stopped loop.
    EXPECT_TRUE(Matches(Levels(From(capture.Bytes(), before)), HeardLevels(quiet)));
    // Nor does the device opened for the stopped loop stay open.
    EXPECT_TRUE(Eventually([] { return SinkInputs().empty(); })) << SinkInputs();
}

INSTANTIATE_TEST_SUITE_P(Players, SilentServerTest,
                         ::testing::Values(Start{"Fresh", false}, Start{"AfterAPlay", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
