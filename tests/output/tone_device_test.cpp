// The tone device (the server's stream, with SDL behind it) against a real PulseAudio or
// PipeWire server, heard through its sink's monitor.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/output/tone_devices.h"
#include "tests/support/pulse_capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/sound_bytes.h"

namespace {

using engine::OutputMode;
using output::FormatFor;
using output::LoopBuffer;
using output::ToneDevice;
using What = output::ToneNews::What;
using namespace testsupport;
using namespace tonedevices;

class ToneDeviceTest : public ::testing::TestWithParam<Device> {
protected:
    void SetUp() override {
        ASSERT_TRUE(capture.Started()) << "parec does not record from the test server";
        device = GetParam().make();
        device->Listen(&news);
    }

    // Plays `buffer` as the next play; returns its number.
    std::uint64_t Play(OutputMode mode, const LoopBuffer& buffer) {
        device->Play(FormatFor(mode), buffer, ++plays);
        return plays;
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
    NewsLog news;  // outlives the device
    std::unique_ptr<ToneDevice> device;
    std::uint64_t plays = 0;
};

TEST_P(ToneDeviceTest, PlaysTheWholeBlockFromItsFirstByteThenLoops) {
    for (OutputMode mode : {OutputMode::Stereo, OutputMode::Mono}) {
        SCOPED_TRACE(mode == OutputMode::Stereo ? "stereo" : "mono");
        const Bytes block = NoisyBlock(engine::PcmBlockBytes, 1);
        Bytes expected = AsHeard(Prefix(block, Played), ChannelsOf(mode));
        const Bytes wrap = AsHeard(Prefix(block, WrapBytes), ChannelsOf(mode));
        expected.insert(expected.end(), wrap.begin(), wrap.end());
        const std::size_t before = SoundOnly(capture.Bytes()).size();

        const std::uint64_t play = Play(mode, LoopOf(block));
        EXPECT_TRUE(news.WaitFor(play, What::Sounding));
        ASSERT_TRUE(WaitForSound(before + expected.size()));
        device->Stop();
        ASSERT_TRUE(WaitForQuiet());

        const Bytes recording = capture.Bytes();
        const Bytes heard = Prefix(Sound(From(recording, RecordingIndexOfSound(recording, before))), expected.size());
        EXPECT_EQ(FirstDifference(heard, expected), expected.size());
    }
}

TEST_P(ToneDeviceTest, StopSilencesAtOnce) {
    const Bytes block = NoisyBlock(engine::PcmBlockBytes, 2);
    Play(OutputMode::Stereo, LoopOf(block));
    ASSERT_TRUE(WaitForSound(CaptureBytesPerSecond));

    const auto stoppedAt = std::chrono::steady_clock::now();
    device->Stop();
    ASSERT_TRUE(capture.WaitForMore(2 * CaptureBytesPerSecond));
    const Bytes recording = capture.Bytes();

    // Only what was already on its way to the speaker; the block had four seconds to go.
    EXPECT_LE(SoundAfter(recording, capture.PlayingAt(stoppedAt)), StopHeardWithinBytes) << "bytes heard after the stop";
    // And nothing but silence after it, however the server fills a stream with nothing queued.
    const Bytes heard = Sound(recording);
    EXPECT_EQ(FirstDifference(heard, Prefix(block, heard.size())), heard.size());
}

// A buffer played once and not stopped leaves the stream running dry: the server fills
// it, and that must be silence, not a click or a held level.
TEST_P(ToneDeviceTest, RunningDryIsSilent) {
    // Longer than the server waits to fill before it starts.
    const Bytes block = NoisyBlock(CaptureBytesPerSecond * 3 / 2, 12);
    // PipeWire plays whole graph cycles only, so the last part cycle waits for more sound.
    constexpr std::size_t HeldBack = ServerCycleBytes;
    Play(OutputMode::Stereo, LoopBuffer{block.data(), static_cast<std::uint32_t>(block.size()), 0, 0});
    ASSERT_TRUE(WaitForSound(block.size() - HeldBack));
    ASSERT_TRUE(capture.WaitForMore(CaptureBytesPerSecond));
    device->Stop();

    const Bytes sound = Sound(capture.Bytes());
    const Agreement heard = Follow(sound, block);
    EXPECT_EQ(heard.actual, sound.size()) << "something other than the block was heard";
    EXPECT_GE(heard.expected, block.size() - HeldBack);
}

// Each play is told once, with its own number, whether it starts from rest, replaces a
// sound, follows a stop at once, or comes after the stopped stream has gone.
TEST_P(ToneDeviceTest, EachPlayIsToldSoundingOnce) {
    const Bytes block = NoisyBlock(engine::PcmBlockBytes, 3);
    EXPECT_TRUE(news.WaitFor(Play(OutputMode::Stereo, LoopOf(block)), What::Sounding)) << "from rest";
    EXPECT_TRUE(news.WaitFor(Play(OutputMode::Mono, LoopOf(block)), What::Sounding)) << "over a sound";
    device->Stop();
    EXPECT_TRUE(news.WaitFor(Play(OutputMode::Stereo, LoopOf(block)), What::Sounding)) << "at once after a stop";
    device->Stop();
    ASSERT_TRUE(Eventually([] { return SinksOfStreams().empty(); })) << "the stopped stream stayed";
    EXPECT_TRUE(news.WaitFor(Play(OutputMode::Stereo, LoopOf(block)), What::Sounding)) << "once the stream had gone";
    device->Stop();

    std::vector<std::uint64_t> told;
    for (const output::ToneNews& each : news.All()) {
        told.push_back(each.play);
    }
    EXPECT_EQ(told, (std::vector<std::uint64_t>{1, 2, 3, 4}));
}

struct Change {
    const char* name;
    OutputMode before;
    OutputMode after;
};

// A play over a playing one, as a setting change makes it: the old block may go on until
// the play, then the new one follows it at once, from its first byte.
TEST_P(ToneDeviceTest, APlayOverAPlayingOneFollowsItWithoutAGap) {
    const Change changes[] = {{"same format", OutputMode::Stereo, OutputMode::Stereo},
                              {"stereo to mono", OutputMode::Stereo, OutputMode::Mono},
                              {"mono to stereo", OutputMode::Mono, OutputMode::Stereo}};
    unsigned seed = 4;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const Bytes first = NoisyBlock(engine::PcmBlockBytes, seed++);
        const Bytes second = NoisyBlock(engine::PcmBlockBytes, seed++);
        const std::size_t before = SoundOnly(capture.Bytes()).size();

        EXPECT_TRUE(news.WaitFor(Play(change.before, LoopOf(first)), What::Sounding));
        ASSERT_TRUE(WaitForSound(before + CaptureBytesPerSecond / 2));
        EXPECT_TRUE(news.WaitFor(Play(change.after, LoopOf(second)), What::Sounding));

        const Bytes firstHeard = AsHeard(Prefix(first, Played), ChannelsOf(change.before));
        const Bytes secondHeard = AsHeard(Prefix(second, Played), ChannelsOf(change.after));
        auto soundSince = [before](const Bytes& recording) {
            return Sound(From(recording, RecordingIndexOfSound(recording, before)));
        };
        ASSERT_TRUE(capture.WaitFor([&](const Bytes& so_far) {
            const Bytes sound = soundSince(so_far);
            return sound.size() >= Follow(sound, firstHeard).actual + CaptureBytesPerSecond;
        }));
        device->Stop();
        ASSERT_TRUE(WaitForQuiet());

        const Bytes sound = soundSince(capture.Bytes());
        const std::size_t firstEnd = Follow(sound, firstHeard).actual;
        EXPECT_GE(firstEnd, CaptureBytesPerSecond / 2);
        // The second from right where the first ends, silence kept, to the stop; the first's
        // last bytes may happen to equal the second's first.
        bool follows = false;
        for (std::size_t back = 0; back <= std::min<std::size_t>(firstEnd, 8) && !follows; ++back) {
            const Bytes rest = From(sound, firstEnd - back);
            const Agreement heard = Follow(rest, secondHeard);
            follows = heard.actual == rest.size() && heard.expected >= CaptureBytesPerSecond;
        }
        EXPECT_TRUE(follows) << "a gap or something else between the two blocks";
    }
}

// No server to take the tone, and no card either: the play is told it did not open, and why
// is on standard error.
TEST_P(ToneDeviceTest, APlayWithNeitherServerNorCardIsToldNotOpenedWithTheReason) {
    const ScopedEnv noServer("PULSE_SERVER", "unix:/nonexistent/pulse/native");
    // SDL's own PulseAudio driver only, refused by the same address.
    const ScopedEnv noCard("SDL_AUDIODRIVER", "pulseaudio");
    NewsLog refused;
    const std::unique_ptr<ToneDevice> alone = GetParam().make();
    alone->Listen(&refused);
    const Bytes block = NoisyBlock(engine::PcmBlockBytes, 3);

    ::testing::internal::CaptureStderr();
    alone->Play(FormatFor(OutputMode::Stereo), LoopOf(block), 1);
    EXPECT_TRUE(refused.WaitFor(1, What::NotOpened));
    alone->Stop();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("tone output: "), std::string::npos) << errors;
}

TEST_P(ToneDeviceTest, PlaysOnTheServersDefaultOutput) {
    const SecondDefaultSink other;
    ASSERT_FALSE(other.Index().empty()) << "the test server did not make a second sink";
    const Bytes block = NoisyBlock(engine::PcmBlockBytes, 9);

    EXPECT_TRUE(news.WaitFor(Play(OutputMode::Stereo, LoopOf(block)), What::Sounding));
    EXPECT_EQ(SinksOfStreams(), std::vector<std::string>{other.Index()});
    device->Stop();
}

INSTANTIATE_TEST_SUITE_P(Devices, ToneDeviceTest, ::testing::ValuesIn(Devices),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
