// The SDL sound-file player against a real PulseAudio server, heard through its sink's monitor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "output/sdl_sound_player.h"
#include "pulse_capture.h"
#include "scoped_env.h"
#include "sound_bytes.h"

namespace {

using output::SdlSoundPlayer;
using namespace testsupport;
namespace fs = std::filesystem;

// Plays generated WAV files through SdlSoundPlayer and checks what comes out of the sound server.
// Each test waits on the capture until the recording meets a condition, then reduces it to coarse
// levels and compares these with the levels expected of the file. The files differ only in swing,
// so the levels show which one sounds and where one gives way to the other. The fixture asserts
// that the capture has started before a test plays anything. The last test does without the
// fixture, because its player has to be built while no server can be reached.
constexpr std::size_t FileSamples = 5500;  // a quarter second
constexpr std::size_t SquarePeriod = 50;   // samples
// Both swings are multiples of LevelStep, so a sample that is one off still rounds to the same
// level: 39, 40 and 41 give 4, while 89, 90 and 91 give 9.
constexpr std::size_t QuietSwing = 40;
constexpr std::size_t LoudSwing = 90;
constexpr std::size_t EndedAfterSilence = CaptureBytesPerSecond;
// SDL's 8- to 16-bit conversion is off by one now and then; the swings differ by far more.
constexpr int LevelStep = 10;

// A square wave, so each file's samples are easy to tell apart and never silent.
Bytes Square(std::size_t swing) {
    Bytes samples(FileSamples);
    for (std::size_t i = 0; i < FileSamples; ++i) {
        // Samples 0 to 24 are high and 25 to 49 low. 5500 samples make 110 whole periods, so a
        // looping file joins its own start without a break in the wave.
        samples[i] = static_cast<std::uint8_t>(i % SquarePeriod < SquarePeriod / 2 ? Silence + swing : Silence - swing);
    }
    return samples;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are written
    // out before a play can open the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lowest byte first, as RIFF wants its numbers: 22050 is 0x5622 and goes out in four bytes as 22
// 56 00 00.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i)));
    }
}

// 8-bit mono at 22,050 Hz.
std::string Wav(const Bytes& samples) {
    const auto size = static_cast<std::uint32_t>(samples.size());
    std::string wav = "RIFF";
    // The RIFF size leaves out its own tag and size field: the 44-byte header less 8, plus the
    // samples, so 5536 for 5500 samples.
    Put(wav, 36 + size, 4);
    wav += "WAVEfmt ";
    Put(wav, 16, 4);
    Put(wav, 1, 2);
    Put(wav, 1, 2);
    Put(wav, CaptureRate, 4);
    // The byte rate equals the sample rate only because a frame is one channel of one byte;
    // another width or channel count changes this and the block size after it.
    Put(wav, CaptureRate, 4);
    Put(wav, 1, 2);
    Put(wav, 8, 2);
    wav += "data";
    Put(wav, size, 4);
    wav.append(samples.begin(), samples.end());
    return wav;
}

Bytes Repeated(const Bytes& bytes, std::size_t times) {
    Bytes out;
    for (std::size_t i = 0; i < times; ++i) {
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// The sound as coarse levels, so the two files and their order can be compared exactly.
Bytes Levels(const Bytes& recording) {
    Bytes levels;
    for (std::uint8_t b : SoundOnly(recording)) {
        // The distance from Silence is scaled, not the byte itself, so levels stay centred on
        // Silence: 90 below becomes 9 below.
        levels.push_back(static_cast<std::uint8_t>(Silence + std::lround((b - Silence) / double(LevelStep))));
    }
    return levels;
}

bool Ended(const Bytes& recording) {
    // Silence alone is not an end: without the first condition, a quiet second before the play is
    // heard would finish the wait.
    return SoundEnd(recording) > 0 && TrailingSilence(recording) >= EndedAfterSilence;
}

class SdlSoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        fs::create_directories(folder);
        WriteFile(quietFile, Wav(quiet));
        WriteFile(loudFile, Wav(loud));
        ASSERT_TRUE(capture.Started()) << "parec does not record from the test server";
    }

    bool WaitForSound(std::size_t count) {
        return capture.WaitFor([count](const Bytes& so_far) { return SoundOnly(so_far).size() >= count; });
    }

    const fs::path folder = fs::current_path() / "sound_player_files";
    const fs::path quietFile = folder / "quiet.wav";
    const fs::path loudFile = folder / "loud.wav";
    const Bytes quiet = Square(QuietSwing);
    const Bytes loud = Square(LoudSwing);
    // What the sink records of each file, as levels.
    const Bytes quietHeard = Levels(AsHeard(quiet, 1));
    const Bytes loudHeard = Levels(AsHeard(loud, 1));
    PulseCapture capture;
    SdlSoundPlayer player;
};

TEST_F(SdlSoundPlayerTest, PlayOnceSoundsTheFileOnce) {
    player.PlayOnce(quietFile);
    ASSERT_TRUE(capture.WaitFor(Ended));
    // The wait took in a full second of silence after the sound, so a second pass following the
    // first would be recorded and make this longer than quietHeard.
    EXPECT_EQ(Levels(capture.Bytes()), quietHeard);
}

TEST_F(SdlSoundPlayerTest, PlayLoopingGoesOn) {
    player.PlayLooping(quietFile);
    const Bytes threeTimes = Repeated(quietHeard, 3);
    ASSERT_TRUE(WaitForSound(threeTimes.size()));
    const Bytes sound = Levels(capture.Bytes());
    // The loop is still playing, so the recording may hold more than three passes; only its first
    // three are compared.
    EXPECT_EQ(FirstDifference(sound, threeTimes), threeTimes.size());
}

TEST_F(SdlSoundPlayerTest, ANewPlayReplacesWhatPlays) {
    player.PlayLooping(quietFile);
    ASSERT_TRUE(WaitForSound(quietHeard.size()));
    player.PlayOnce(loudFile);
    ASSERT_TRUE(capture.WaitFor([&](const Bytes& so_far) {
        // One pass of the first file is not enough sound to meet the size condition, so a pause
        // right after it is not taken for the end.
        return Ended(so_far) && SoundOnly(so_far).size() > quietHeard.size() + loudHeard.size();
    }));

    // The first file up to where it was cut off, then the second from its first byte, once.
    const Bytes sound = Levels(capture.Bytes());
    // The reference must outlast the recording, or its own end would look like the cut: with 5500
    // levels a pass and 12000 recorded, 12000 / 5500 + 1 gives three passes, 16500 levels.
    const std::size_t cut = FirstDifference(sound, Repeated(quietHeard, sound.size() / quietHeard.size() + 1));
    ASSERT_GE(cut, quietHeard.size());
    EXPECT_EQ(Bytes(sound.begin() + static_cast<std::ptrdiff_t>(cut), sound.end()), loudHeard);
}

TEST_F(SdlSoundPlayerTest, StopSilencesALoopingFile) {
    player.PlayLooping(quietFile);
    ASSERT_TRUE(WaitForSound(quietHeard.size()));
    player.Stop();
    ASSERT_TRUE(capture.WaitFor(Ended));
    const Bytes sound = Levels(capture.Bytes());
    // The stop may fall anywhere within a pass, so the recording only has to match the repeated
    // file up to its own end.
    EXPECT_EQ(FirstDifference(sound, Repeated(quietHeard, sound.size() / quietHeard.size() + 1)), sound.size());
}

struct Unplayable {
    const char* name;
    const char* contents;  // nullptr: no such file
};

void PrintTo(const Unplayable& file, std::ostream* out) { *out << file.name; }

class SdlSoundPlayerUnplayableTest : public SdlSoundPlayerTest, public ::testing::WithParamInterface<Unplayable> {};

// The alert sounds once, even for a looping play, and the player carries on.
TEST_P(SdlSoundPlayerUnplayableTest, SoundsTheAlertInstead) {
    const fs::path file = folder / (std::string(GetParam().name) + ".wav");
    // The folder is not emptied between runs, so a file left by an earlier one would spoil the
    // missing case.
    fs::remove(file);
    if (GetParam().contents != nullptr) {
        WriteFile(file, GetParam().contents);
    }

    player.PlayLooping(file);
    // An alert that kept repeating would not leave the second of silence this waits for.
    ASSERT_TRUE(capture.WaitFor(Ended));
    const std::size_t alertEnd = capture.Size();

    player.PlayOnce(quietFile);
    ASSERT_TRUE(capture.WaitFor([alertEnd](const Bytes& so_far) {
        // The whole recording already counts as ended because of the alert, so only what came
        // after it is judged.
        return Ended(Bytes(so_far.begin() + static_cast<std::ptrdiff_t>(alertEnd), so_far.end()));
    }));
    const Bytes recording = capture.Bytes();
    EXPECT_EQ(Levels(Bytes(recording.begin() + static_cast<std::ptrdiff_t>(alertEnd), recording.end())),
              quietHeard);
}

INSTANTIATE_TEST_SUITE_P(Files, SdlSoundPlayerUnplayableTest,
                         ::testing::Values(Unplayable{"Missing", nullptr}, Unplayable{"Empty", ""},
                                           Unplayable{"Corrupt", "RIFF\x24\x01\x02\x03WAVEfmt "},
                                           Unplayable{"NotASound", "TEST.wav is a text file\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A sound server that comes up after the program started is found at the next play.
TEST(SdlSoundPlayerWithoutServerTest, SaysWhyAtEachTryAndPlaysOnceAServerAnswers) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "pulseaudio");
    const fs::path file = fs::current_path() / "late_server.wav";
    const Bytes quiet = Square(QuietSwing);
    WriteFile(file, Wav(quiet));

    // Construction is put off until PULSE_SERVER points nowhere; the same player then outlives
    // that setting and has to find the real server.
    std::optional<SdlSoundPlayer> player;
    {
        const ScopedEnv noServer("PULSE_SERVER", "unix:/nonexistent/pulse/native");
        ::testing::internal::CaptureStderr();
        player.emplace();
        player->PlayOnce(file);
        player->PlayLooping("missing.wav");
        player->Stop();
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 3) << errors;
    }

    PulseCapture capture;
    ASSERT_TRUE(capture.Started()) << "parec does not record from the test server";
    player->PlayOnce(file);
    ASSERT_TRUE(capture.WaitFor(Ended));
    EXPECT_EQ(Levels(capture.Bytes()), Levels(AsHeard(quiet, 1)));
}

}  // namespace
