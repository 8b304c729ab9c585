// The sound-file player against a real sound server, heard through its sink's monitor.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "output/sound_system.h"
#include "output/stream_identity.h"
#include "tests/output/sound_files.h"
#include "tests/output/sound_server.h"
#include "tests/output/stderr_capture.h"
#include "tests/output/tone_devices.h"
#include "tests/support/pulse_capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace testsupport;
namespace fs = std::filesystem;

class FilePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(quietFile, Wav(quiet));
        WriteFile(loudFile, Wav(loud));
        ASSERT_TRUE(capture.Started()) << "parec does not record from the test server";
    }

    bool WaitForSound(std::size_t count) {
        return capture.WaitFor([count](const Bytes& so_far) { return SoundOnly(so_far).size() >= count; });
    }

    const TempFolder folder{"sound_player_files"};
    const fs::path quietFile = folder / "quiet.wav";
    const fs::path loudFile = folder / "loud.wav";
    const Bytes quiet = Square(QuietSwing);
    const Bytes loud = Square(LoudSwing);
    const Bytes quietHeard = HeardLevels(quiet);
    const Bytes loudHeard = HeardLevels(loud);
    PulseCapture capture;
    output::SoundSystem sound;
    std::unique_ptr<output::SoundPlayer> player = sound.Player();
};

TEST_F(FilePlayerTest, PlayOnceSoundsTheFileOnce) {
    player->PlayOnce(quietFile);
    ASSERT_TRUE(capture.WaitFor(Ended));
    EXPECT_TRUE(Matches(Levels(capture.Bytes()), quietHeard));
}

TEST_F(FilePlayerTest, PlayLoopingGoesOn) {
    player->PlayLooping(quietFile);
    const Bytes threeTimes = Repeated(quietHeard, 3);
    ASSERT_TRUE(WaitForSound(threeTimes.size()));
    const Bytes sound = Levels(capture.Bytes());
    EXPECT_EQ(FirstDifference(sound, threeTimes), threeTimes.size());
}

TEST_F(FilePlayerTest, ANewPlayReplacesWhatPlays) {
    player->PlayLooping(quietFile);
    ASSERT_TRUE(WaitForSound(quietHeard.size()));
    player->PlayOnce(loudFile);
    ASSERT_TRUE(capture.WaitFor([&](const Bytes& so_far) {
        return Ended(so_far) && SoundOnly(so_far).size() > quietHeard.size() + loudHeard.size();
    }));

    // The first file up to where it was cut off, then the second from its first byte, once;
    // each without a gap, whatever silence lies between them.
    const Bytes sound = Levels(capture.Bytes());
    const std::size_t cut = Follow(sound, Repeated(quietHeard, sound.size() / quietHeard.size() + 1)).actual;
    ASSERT_GE(cut, quietHeard.size());
    EXPECT_TRUE(Matches(Sound(From(sound, cut)), loudHeard));
}

TEST_F(FilePlayerTest, StopSilencesALoopingFile) {
    player->PlayLooping(quietFile);
    ASSERT_TRUE(WaitForSound(quietHeard.size()));
    const auto stoppedAt = std::chrono::steady_clock::now();
    player->Stop();
    ASSERT_TRUE(capture.WaitFor(Ended));
    const Bytes recording = capture.Bytes();
    // Only what was already on its way to the speaker, not the second queued on the server.
    EXPECT_LE(SoundAfter(recording, capture.PlayingAt(stoppedAt)), StopHeardWithinBytes) << "bytes heard after the stop";
    const Bytes sound = Levels(recording);
    EXPECT_EQ(Follow(sound, Repeated(quietHeard, sound.size() / quietHeard.size() + 1)).actual, sound.size());
}

// While nothing sounds the player keeps no stream open on the server.
TEST_F(FilePlayerTest, NoStreamStaysOpenOnceTheSoundEnds) {
    const auto noStream = [] { return SinkInputs().empty(); };
    player->PlayOnce(quietFile);
    ASSERT_TRUE(capture.WaitFor(Ended));
    EXPECT_TRUE(Eventually(noStream)) << SinkInputs();

    player->PlayLooping(quietFile);
    ASSERT_TRUE(Eventually([] { return !SinkInputs().empty(); }));
    player->Stop();
    EXPECT_TRUE(Eventually(noStream)) << SinkInputs();
}

// What a desktop mixer shows for the stream.
TEST_F(FilePlayerTest, TheStreamCarriesTheProgramsNameIconAndRole) {
    player->PlayLooping(quietFile);
    ASSERT_TRUE(Eventually([] { return !SinkInputs().empty(); }));
    const std::string streams = SinkInputs();
    player->Stop();
    for (const auto& [property, value] :
         {std::pair{"media.name", output::SoundFileStreamName}, std::pair{"application.name", output::StreamAppName},
          std::pair{"application.icon_name", output::StreamIconName}, std::pair{"media.role", output::StreamMediaRole}}) {
        EXPECT_NE(streams.find(std::string(property) + " = \"" + value + "\""), std::string::npos)
            << property << " in\n" << streams;
    }
}

// No server when the program starts: each play says why, and once a server answers the next play is heard.
TEST(FilePlayerWithoutServerTest, SaysWhyAtEachTryAndPlaysOnceAServerAnswers) {
    const TempFolder folder("late_server");
    const fs::path file = folder / "late_server.wav";
    const Bytes quiet = Square(QuietSwing);
    WriteFile(file, Wav(quiet));

    std::optional<output::SoundSystem> sound;
    std::unique_ptr<output::SoundPlayer> player;
    {
        const ScopedEnv noServer("PULSE_SERVER", "unix:/nonexistent/pulse/native");
        // Nor any other device: SDL only on the server it cannot reach either.
        const ScopedEnv noDevice("SDL_AUDIODRIVER", "pulseaudio");
        const StderrCapture errors;
        sound.emplace();
        player = sound->Player();
        player->PlayOnce(file);  // no server
        ASSERT_TRUE(Eventually([&] { return errors.Lines() >= 1; }));
        player->PlayLooping("missing.wav");  // no such file, and no server for the alert
        ASSERT_TRUE(Eventually([&] { return errors.Lines() >= 3; }));
        player->Stop();
        EXPECT_EQ(errors.Lines(), 3) << errors.Text();
    }

    PulseCapture capture;
    ASSERT_TRUE(capture.Started()) << "parec does not record from the test server";
    player->PlayOnce(file);
    ASSERT_TRUE(capture.WaitFor(Ended));
    EXPECT_TRUE(Matches(Levels(capture.Bytes()), HeardLevels(quiet)));
}

// A player and a quiet file of its own, on a test server that a test stops and starts again.
class FilePlayerServerRestartTest : public ::testing::Test {
protected:
    FilePlayerServerRestartTest() { WriteFile(file, Wav(quiet)); }

    // Fatal failures return from here only: call it in ASSERT_NO_FATAL_FAILURE.
    void ExpectPlayHeardAfterTheRestart() {
        PulseCapture capture;
        ASSERT_TRUE(capture.Started()) << "parec does not record from the restarted server";
        player->PlayOnce(file);
        ASSERT_TRUE(capture.WaitFor(Ended));
        EXPECT_TRUE(Matches(Levels(capture.Bytes()), HeardLevels(quiet)));
    }

    const TempFolder folder{"server_restart"};
    const fs::path file = folder / "server_restart.wav";
    const Bytes quiet = Square(QuietSwing);
    output::SoundSystem sound;
    std::unique_ptr<output::SoundPlayer> player = sound.Player();
};

// The server goes away and comes back while the program runs: the next play finds it again.
TEST_F(FilePlayerServerRestartTest, TheNextPlayAfterARestartIsHeard) {
    {
        PulseCapture capture;
        ASSERT_TRUE(capture.Started()) << "parec does not record from the test server";
        player->PlayOnce(file);
        ASSERT_TRUE(capture.WaitFor(Ended));
        ASSERT_TRUE(Eventually([] { return SinkInputs().empty(); }));
    }

    ServerOutage outage;
    ASSERT_TRUE(outage.Stopped());
    {
        // The refused server sends the play to SDL, here with no device of its own either.
        const ScopedEnv noDevice("SDL_AUDIODRIVER", "pulseaudio");
        const StderrCapture errors;
        player->PlayOnce(file);
        ASSERT_TRUE(Eventually([&] { return errors.Lines() >= 2; }));
        EXPECT_EQ(errors.Lines(), 2) << errors.Text();
        EXPECT_NE(errors.Text().find("sound files: cannot connect to the sound server: Connection refused"),
                  std::string::npos)
            << errors.Text();
    }

    ASSERT_TRUE(outage.Restart());
    ASSERT_NO_FATAL_FAILURE(ExpectPlayHeardAfterTheRestart());
}

// The server goes away under a looping file: the file stops, and after the restart a play is heard.
TEST_F(FilePlayerServerRestartTest, AFileThatWasPlayingWhenTheServerWentIsHeardAfterTheRestart) {
    player->PlayLooping(file);
    ASSERT_TRUE(Eventually([] { return !SinkInputs().empty(); }));
    {
        ServerOutage outage;
        ASSERT_TRUE(outage.Stopped());
    }

    ASSERT_NO_FATAL_FAILURE(ExpectPlayHeardAfterTheRestart());
}

}  // namespace

namespace {

// The names of this process's threads.
std::vector<std::string> ThreadNames() {
    std::vector<std::string> names;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name);
    }
    return names;
}

// The "Client: N" of each stream of this process, from `pactl list sink-inputs`.
std::set<std::string> ClientsOfOurStreams() {
    std::set<std::string> clients;
    const std::string pid = "application.process.id = \"" + std::to_string(getpid()) + "\"";
    std::istringstream listing(tonedevices::Pactl("list sink-inputs"));
    std::string client;
    for (std::string line; std::getline(listing, line);) {
        if (const auto at = line.find("Client: "); at != std::string::npos) {
            client = line.substr(at + 8);
        } else if (line.find(pid) != std::string::npos) {
            clients.insert(client);
        }
    }
    return clients;
}

}  // namespace

// The tone and a file at once are two streams of one client of the server, as a mixer shows
// them, and nothing of SDL's runs beside libpulse.
TEST(OneClientTest, TheToneAndAFileAreTwoStreamsOfOneClient) {
    const TempFolder folder("one_client");
    const fs::path file = folder / "quiet.wav";
    WriteFile(file, Wav(Square(QuietSwing)));
    const Bytes block = NoisyBlock(engine::PcmBlockBytes, 15);
    output::SoundSystem sound;
    const std::unique_ptr<output::ToneDevice> tone = sound.Tone();
    const std::unique_ptr<output::SoundPlayer> player = sound.Player();

    // The file first: its stream waits out a busy machine's slow first answer, which the window may not.
    player->PlayLooping(file);
    ASSERT_TRUE(Eventually([] { return tonedevices::SinksOfStreams().size() == 1; })) << SinkInputs();
    tone->Play(output::FormatFor(engine::OutputMode::Stereo), tonedevices::LoopOf(block), 1);
    ASSERT_TRUE(Eventually([] { return tonedevices::SinksOfStreams().size() == 2; })) << SinkInputs();

    const std::string clients = tonedevices::Pactl("list clients");
    const std::string ours = "application.process.id = \"" + std::to_string(getpid()) + "\"";
    std::size_t count = 0;
    for (auto at = clients.find(ours); at != std::string::npos; at = clients.find(ours, at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 1u) << clients;
    EXPECT_EQ(ClientsOfOurStreams().size(), 1u) << SinkInputs();
    for (const std::string& name : ThreadNames()) {
        EXPECT_NE(name.rfind("SDL", 0), 0u) << name;
        EXPECT_NE(name, "PulseHotplug");
    }
    player->Stop();
    tone->Stop();
}
