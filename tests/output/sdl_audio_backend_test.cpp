// The SDL tone device against a real PulseAudio server, heard through its sink's monitor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

#include "engine/pcm_block.h"
#include "output/sdl_audio_backend.h"
#include "output/wave_output.h"
#include "pulse_capture.h"
#include "scoped_env.h"
#include "sound_bytes.h"

namespace {

using engine::OutputMode;
using output::FormatFor;
using output::LoopBuffer;
using output::SdlAudioBackend;
using namespace testsupport;

// Plays blocks of noise through the SDL device and compares the recording from the server byte for
// byte with what was written. The fixture makes sure the recorder is running before a test opens
// the device, so the first byte is not missed. Tests then follow the device's order of calls,
// Open, Write, Reset and Close, and wait on the amount of sound recorded before judging it.
// FirstDifference gives the index where two recordings part, so a full match is one that equals
// the compared length.
constexpr std::uint32_t LoopFlags = output::LoopBegin | output::LoopEnd;
// The part of a block that is looped; LoopOf passes this as the length even when the block itself
// is longer.
constexpr std::size_t Played = engine::PlayedBytes;
constexpr std::size_t WrapBytes = 4000;  // heard after the first loop, to see it start over

int ChannelsOf(OutputMode mode) { return FormatFor(mode).channels; }

// The buffer is given the address of the block's own bytes, so the block has to outlive every use
// of the buffer.
LoopBuffer LoopOf(const Bytes& block) {
    return LoopBuffer{block.data(), static_cast<std::uint32_t>(Played), LoopFlags, output::LoopCount};
}

// The count must not exceed the size of the bytes, or the end iterator would run past them;
// callers wait for enough sound first.
Bytes Prefix(const Bytes& bytes, std::size_t count) { return Bytes(bytes.begin(), bytes.begin() + count); }

class SdlAudioBackendTest : public ::testing::Test {
protected:
    // The driver is set before any test opens the device. The final 1 replaces a value already in
    // the environment, and nothing here restores it afterwards.
    void SetUp() override {
        // Only the test server: no fallback to another driver.
        setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        ASSERT_TRUE(capture.Started()) << "parec does not record from the test server";
    }

    // Waits until `count` bytes of sound have been recorded.
    bool WaitForSound(std::size_t count) {
        // Counts sound only, so silence recorded before the device starts does not satisfy the
        // wait.
        return capture.WaitFor([count](const Bytes& so_far) { return SoundOnly(so_far).size() >= count; });
    }

    PulseCapture capture;
    // Declared after the recorder, so the device is destroyed while the recorder still exists.
    SdlAudioBackend backend;
};

struct Mode {
    const char* name;
    OutputMode mode;
};

void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }

// Adds the parameter to the shared fixture, so each mode runs with its own recorder and device.
class SdlAudioBackendModeTest : public SdlAudioBackendTest, public ::testing::WithParamInterface<Mode> {};

TEST_P(SdlAudioBackendModeTest, PlaysTheWholeBlockFromItsFirstByteThenLoops) {
    const OutputMode mode = GetParam().mode;
    const Bytes block = NoisyBlock(engine::PcmBlockBytes, 1);
    // Expected sound is the looped part once, followed by its first 4000 bytes again. A device
    // that stopped after one pass, or looped at the wrong length, would differ from the join
    // onwards.
    Bytes expected = AsHeard(Prefix(block, Played), ChannelsOf(mode));
    const Bytes wrap = AsHeard(Prefix(block, WrapBytes), ChannelsOf(mode));
    expected.insert(expected.end(), wrap.begin(), wrap.end());

    ASSERT_TRUE(backend.Open(output::FirstDevice, FormatFor(mode)));
    ASSERT_TRUE(backend.Write(LoopOf(block)));
    // Waits for the full expected length, which also makes it valid to take that many bytes from
    // the recording below.
    ASSERT_TRUE(WaitForSound(expected.size()));
    backend.Reset();
    backend.Close();

    // Playback goes on between the end of the wait and the reset, so the surplus is cut off before
    // comparing.
    const Bytes heard = Prefix(SoundOnly(capture.Bytes()), expected.size());
    EXPECT_EQ(FirstDifference(heard, expected), expected.size());
}

INSTANTIATE_TEST_SUITE_P(Modes, SdlAudioBackendModeTest,
                         ::testing::Values(Mode{"Stereo", OutputMode::Stereo}, Mode{"Mono", OutputMode::Mono}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlAudioBackendTest, ResetSilencesAtOnce) {
    const Bytes block = NoisyBlock(engine::PcmBlockBytes, 2);
    ASSERT_TRUE(backend.Open(output::FirstDevice, FormatFor(OutputMode::Stereo)));
    ASSERT_TRUE(backend.Write(LoopOf(block)));
    // A second of sound first, so the reset interrupts playback that is well under way.
    ASSERT_TRUE(WaitForSound(CaptureBytesPerSecond));

    backend.Reset();
    // Read after Reset returns, so the half second allowed below covers only sound still in
    // transit at that moment.
    const std::size_t heardAtReset = capture.Size();
    // Two more seconds are recorded to give sound that wrongly continued time to show; checking at
    // once would prove nothing.
    ASSERT_TRUE(capture.WaitForMore(2 * CaptureBytesPerSecond));
    const Bytes recording = capture.Bytes();

    // Only what was already on its way to the server; the block had four seconds to go.
    EXPECT_LT(SoundEnd(recording), heardAtReset + CaptureBytesPerSecond / 2);
    const Bytes heard = SoundOnly(recording);
    // What was heard must be an unbroken beginning of the block. Stereo bytes are compared
    // directly, with no conversion by AsHeard.
    EXPECT_EQ(FirstDifference(heard, Prefix(block, heard.size())), heard.size());
}

TEST_F(SdlAudioBackendTest, RefusesToOpenWhileOpen) {
    ASSERT_TRUE(backend.Open(output::FirstDevice, FormatFor(OutputMode::Stereo)));

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(backend.Open(output::FirstDevice, FormatFor(OutputMode::Stereo)));
    // A different format is refused as well, so changing between stereo and mono needs a Close
    // first.
    EXPECT_FALSE(backend.Open(output::FirstDevice, FormatFor(OutputMode::Mono)));
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("already open"), std::string::npos) << errors;

    backend.Close();
    // The refused calls must not leave the device stuck: after one Close it opens again.
    EXPECT_TRUE(backend.Open(output::FirstDevice, FormatFor(OutputMode::Stereo)));
}

TEST_F(SdlAudioBackendTest, WriteFailsOnAClosedDevice) {
    const Bytes block = NoisyBlock(Played, 3);
    ::testing::internal::CaptureStderr();
    // Covers a device that was never opened; the second write below covers one opened and closed
    // again.
    EXPECT_FALSE(backend.Write(LoopOf(block)));
    ASSERT_TRUE(backend.Open(output::FirstDevice, FormatFor(OutputMode::Stereo)));
    backend.Close();
    EXPECT_FALSE(backend.Write(LoopOf(block)));
    EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
}

// One change of format across a restart: the mode playing first and the mode opened after it.
struct Restart {
    const char* name;
    OutputMode before;
    OutputMode after;
};

void PrintTo(const Restart& restart, std::ostream* out) { *out << restart.name; }

class SdlAudioBackendRestartTest : public SdlAudioBackendTest, public ::testing::WithParamInterface<Restart> {};

// A restart as the wave output makes it: reset, close, open, write a fresh block.
TEST_P(SdlAudioBackendRestartTest, PlaysTheNewBlockFromItsFirstByte) {
    const Restart restart = GetParam();
    // The two blocks are made with different second arguments, so the place where the recording
    // stops matching the first block marks where the second takes over.
    const Bytes first = NoisyBlock(engine::PcmBlockBytes, 4);
    const Bytes second = NoisyBlock(engine::PcmBlockBytes, 5);

    ASSERT_TRUE(backend.Open(output::FirstDevice, FormatFor(restart.before)));
    ASSERT_TRUE(backend.Write(LoopOf(first)));
    // Half a second is enough to prove the first block was playing, and leaves most of it unheard
    // when the reset comes.
    ASSERT_TRUE(WaitForSound(CaptureBytesPerSecond / 2));
    backend.Reset();
    backend.Close();
    ASSERT_TRUE(backend.Open(output::FirstDevice, FormatFor(restart.after)));
    ASSERT_TRUE(backend.Write(LoopOf(second)));

    const Bytes firstHeard = AsHeard(Prefix(first, Played), ChannelsOf(restart.before));
    const Bytes secondHeard = AsHeard(Prefix(second, Played), ChannelsOf(restart.after));
    // The changeover is searched for again on each look at the growing recording, and the wait
    // ends once a whole second of sound lies beyond it.
    ASSERT_TRUE(capture.WaitFor([&](const Bytes& so_far) {
        const Bytes sound = SoundOnly(so_far);
        const std::size_t firstEnd = FirstDifference(sound, firstHeard);
        return sound.size() >= firstEnd + CaptureBytesPerSecond;
    }));

    const Bytes sound = SoundOnly(capture.Bytes());
    const std::size_t firstEnd = FirstDifference(sound, firstHeard);
    // Guards the split itself: a mismatch earlier than the half second already waited for would
    // mean the first block was damaged, not replaced.
    EXPECT_GE(firstEnd, CaptureBytesPerSecond / 2);
    const Bytes afterFirst(sound.begin() + static_cast<std::ptrdiff_t>(firstEnd), sound.end());
    // Compared from index 0 of the second block, so a lost beginning or leftovers of the first
    // block fail at once.
    EXPECT_EQ(FirstDifference(afterFirst, secondHeard), afterFirst.size());
}

INSTANTIATE_TEST_SUITE_P(Formats, SdlAudioBackendRestartTest,
                         ::testing::Values(Restart{"SameFormat", OutputMode::Stereo, OutputMode::Stereo},
                                           Restart{"StereoToMono", OutputMode::Stereo, OutputMode::Mono},
                                           Restart{"MonoToStereo", OutputMode::Mono, OutputMode::Stereo}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stands outside the fixture, since nothing is played and no recorder is needed.
TEST(SdlAudioBackendWithoutServerTest, OpenFailsWithTheReasonOnStandardError) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "pulseaudio");
    const ScopedEnv noServer("PULSE_SERVER", "unix:/nonexistent/pulse/native");
    // Made after both environment settings, so they are in force for the device's whole life.
    SdlAudioBackend backend;

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(backend.Open(output::FirstDevice, FormatFor(OutputMode::Stereo)));
    const std::string errors = ::testing::internal::GetCapturedStderr();
    // Exactly one newline: the failure is neither silent nor reported twice.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

}  // namespace
