// The tone devices (straight on the sound server, and through SDL) against a real
// PulseAudio server, heard through its sink's monitor.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/output/tone_devices.h"
#include "tests/support/pulse_capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/sound_bytes.h"

namespace {

using engine::OutputMode;
using output::AudioBackend;
using output::FormatFor;
using output::LoopBuffer;
using namespace testsupport;
using namespace tonedevices;

class ToneDeviceTest : public ::testing::TestWithParam<Device> {
protected:
    void SetUp() override {
        ASSERT_TRUE(capture.Started()) << "parec does not record from the test server";
        backend = GetParam().make();
    }

    // Waits until `count` bytes of sound have been recorded.
    bool WaitForSound(std::size_t count) {
        return capture.WaitFor([count](const Bytes& so_far) { return SoundOnly(so_far).size() >= count; });
    }

    // Until what was on its way to the speaker has been heard, so the next sound starts afresh.
    bool WaitForQuiet() {
        return capture.WaitFor([](const Bytes& so_far) { return TrailingSilence(so_far) >= CaptureBytesPerSecond / 4; });
    }

    PulseCapture capture;
    std::unique_ptr<AudioBackend> backend;
};

TEST_P(ToneDeviceTest, PlaysTheWholeBlockFromItsFirstByteThenLoops) {
    for (OutputMode mode : {OutputMode::Stereo, OutputMode::Mono}) {
        SCOPED_TRACE(mode == OutputMode::Stereo ? "stereo" : "mono");
        const Bytes block = NoisyBlock(engine::PcmBlockBytes, 1);
        Bytes expected = AsHeard(Prefix(block, Played), ChannelsOf(mode));
        const Bytes wrap = AsHeard(Prefix(block, WrapBytes), ChannelsOf(mode));
        expected.insert(expected.end(), wrap.begin(), wrap.end());
        const std::size_t before = SoundOnly(capture.Bytes()).size();

        ASSERT_TRUE(backend->Open(output::FirstDevice, FormatFor(mode)));
        ASSERT_TRUE(backend->Write(LoopOf(block)));
        ASSERT_TRUE(WaitForSound(before + expected.size()));
        backend->Reset();
        backend->Close();
        ASSERT_TRUE(WaitForQuiet());

        const Bytes recording = capture.Bytes();
        const Bytes heard = Prefix(Sound(From(recording, RecordingIndexOfSound(recording, before))), expected.size());
        EXPECT_EQ(FirstDifference(heard, expected), expected.size());
    }
}

TEST_P(ToneDeviceTest, ResetSilencesAtOnce) {
    const Bytes block = NoisyBlock(engine::PcmBlockBytes, 2);
    ASSERT_TRUE(backend->Open(output::FirstDevice, FormatFor(OutputMode::Stereo)));
    ASSERT_TRUE(backend->Write(LoopOf(block)));
    ASSERT_TRUE(WaitForSound(CaptureBytesPerSecond));

    backend->Reset();
    const std::size_t heardAtReset = capture.Size();
    ASSERT_TRUE(capture.WaitForMore(2 * CaptureBytesPerSecond));
    const Bytes recording = capture.Bytes();

    // Only what was already on its way to the speaker; the block had four seconds to go.
    EXPECT_LT(SoundEnd(recording), heardAtReset + CaptureBytesPerSecond / 2);
    // And nothing but silence after it, however the server fills a stream with nothing queued.
    const Bytes heard = Sound(recording);
    EXPECT_EQ(FirstDifference(heard, Prefix(block, heard.size())), heard.size());
}

// A buffer played once and not stopped leaves the stream running dry: the server fills
// it, and that must be silence, not a click or a held level.
TEST_P(ToneDeviceTest, RunningDryIsSilent) {
    // Longer than the server waits to fill before it starts.
    const Bytes block = NoisyBlock(CaptureBytesPerSecond * 3 / 2, 12);
    // PipeWire plays whole graph cycles only (1024 frames on the test server), so the last
    // part cycle waits for more sound.
    constexpr std::size_t HeldBack = 1024 * CaptureChannels;
    ASSERT_TRUE(backend->Open(output::FirstDevice, FormatFor(OutputMode::Stereo)));
    ASSERT_TRUE(backend->Write(LoopBuffer{block.data(), static_cast<std::uint32_t>(block.size()), 0, 0}));
    ASSERT_TRUE(WaitForSound(block.size() - HeldBack));
    ASSERT_TRUE(capture.WaitForMore(CaptureBytesPerSecond));
    backend->Reset();
    backend->Close();

    const Bytes sound = Sound(capture.Bytes());
    const Agreement heard = Follow(sound, block);
    EXPECT_EQ(heard.actual, sound.size()) << "something other than the block was heard";
    EXPECT_GE(heard.expected, block.size() - HeldBack);
}

TEST_P(ToneDeviceTest, RefusesToOpenWhileOpen) {
    ASSERT_TRUE(backend->Open(output::FirstDevice, FormatFor(OutputMode::Stereo)));

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(backend->Open(output::FirstDevice, FormatFor(OutputMode::Stereo)));
    EXPECT_FALSE(backend->Open(output::FirstDevice, FormatFor(OutputMode::Mono)));
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("already open"), std::string::npos) << errors;

    backend->Close();
    EXPECT_TRUE(backend->Open(output::FirstDevice, FormatFor(OutputMode::Stereo)));
}

TEST_P(ToneDeviceTest, WriteFailsOnAClosedDevice) {
    const Bytes block = NoisyBlock(Played, 3);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(backend->Write(LoopOf(block)));
    ASSERT_TRUE(backend->Open(output::FirstDevice, FormatFor(OutputMode::Stereo)));
    backend->Close();
    EXPECT_FALSE(backend->Write(LoopOf(block)));
    EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
}

struct Restart {
    const char* name;
    OutputMode before;
    OutputMode after;
};

// A restart as the wave output makes it: reset, close, open, write a fresh block. The
// old block may go on until the restart, then the new one is heard from its first byte.
TEST_P(ToneDeviceTest, RestartPlaysTheNewBlockFromItsFirstByte) {
    const Restart restarts[] = {{"same format", OutputMode::Stereo, OutputMode::Stereo},
                                {"stereo to mono", OutputMode::Stereo, OutputMode::Mono},
                                {"mono to stereo", OutputMode::Mono, OutputMode::Stereo}};
    unsigned seed = 4;
    for (const Restart& restart : restarts) {
        SCOPED_TRACE(restart.name);
        const Bytes first = NoisyBlock(engine::PcmBlockBytes, seed++);
        const Bytes second = NoisyBlock(engine::PcmBlockBytes, seed++);
        const std::size_t before = SoundOnly(capture.Bytes()).size();

        ASSERT_TRUE(backend->Open(output::FirstDevice, FormatFor(restart.before)));
        ASSERT_TRUE(backend->Write(LoopOf(first)));
        ASSERT_TRUE(WaitForSound(before + CaptureBytesPerSecond / 2));
        backend->Reset();
        backend->Close();
        ASSERT_TRUE(backend->Open(output::FirstDevice, FormatFor(restart.after)));
        ASSERT_TRUE(backend->Write(LoopOf(second)));

        const Bytes firstHeard = AsHeard(Prefix(first, Played), ChannelsOf(restart.before));
        const Bytes secondHeard = AsHeard(Prefix(second, Played), ChannelsOf(restart.after));
        auto soundSince = [before](const Bytes& recording) {
            return Sound(From(recording, RecordingIndexOfSound(recording, before)));
        };
        ASSERT_TRUE(capture.WaitFor([&](const Bytes& so_far) {
            const Bytes sound = soundSince(so_far);
            return sound.size() >= Follow(sound, firstHeard).actual + CaptureBytesPerSecond;
        }));
        backend->Reset();
        backend->Close();
        ASSERT_TRUE(WaitForQuiet());

        const Bytes sound = soundSince(capture.Bytes());
        const std::size_t firstEnd = Follow(sound, firstHeard).actual;
        EXPECT_GE(firstEnd, CaptureBytesPerSecond / 2);
        // The silence of the restart lies between the two; none inside the second.
        const Bytes afterFirst = Sound(From(sound, firstEnd));
        const Agreement heardSecond = Follow(afterFirst, secondHeard);
        EXPECT_TRUE(heardSecond.actual == afterFirst.size() || heardSecond.expected == secondHeard.size());
    }
}

TEST_P(ToneDeviceTest, OpenWithoutAServerFailsWithTheReasonOnStandardError) {
    const ScopedEnv noServer("PULSE_SERVER", "unix:/nonexistent/pulse/native");
    const std::unique_ptr<AudioBackend> device = GetParam().make();

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(device->Open(output::FirstDevice, FormatFor(OutputMode::Stereo)));
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("tone output: "), std::string::npos) << errors;
}

TEST_P(ToneDeviceTest, PlaysOnTheServersDefaultOutput) {
    const SecondDefaultSink other;
    ASSERT_FALSE(other.Index().empty()) << "the test server did not make a second sink";
    const Bytes block = NoisyBlock(engine::PcmBlockBytes, 9);

    ASSERT_TRUE(backend->Open(output::FirstDevice, FormatFor(OutputMode::Stereo)));
    ASSERT_TRUE(backend->Write(LoopOf(block)));
    EXPECT_EQ(SinksOfStreams(), std::vector<std::string>{other.Index()});
    backend->Reset();
    backend->Close();
}

INSTANTIATE_TEST_SUITE_P(Devices, ToneDeviceTest, ::testing::ValuesIn(Devices),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
