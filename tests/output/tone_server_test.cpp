// The tone device straight on the sound server: what it holds open, what it tells the
// mixer, and how it finds the server again after a restart.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>

#include "output/sound_system.h"
#include "tests/output/tone_devices.h"
#include "tests/support/pulse_capture.h"
#include "tests/support/scoped_env.h"

namespace {

using engine::OutputMode;
using output::AudioBackend;
using output::FormatFor;
using namespace testsupport;
using namespace tonedevices;

// A play of `block` from rest: the sink hears its first second from its first byte, with no
// gap. Fatal failures return from here only: call it in ASSERT_NO_FATAL_FAILURE.
void ExpectPlayHeard(AudioBackend& backend, const Bytes& block) {
    PulseCapture capture;
    ASSERT_TRUE(capture.Started());
    ASSERT_TRUE(backend.Open(output::FirstDevice, FormatFor(OutputMode::Stereo)));
    ASSERT_TRUE(backend.Write(LoopOf(block)));
    ASSERT_TRUE(capture.WaitFor([](const Bytes& so_far) { return SoundOnly(so_far).size() >= CaptureBytesPerSecond; }));
    backend.Reset();
    backend.Close();
    const Bytes heard = Prefix(Sound(capture.Bytes()), CaptureBytesPerSecond);
    EXPECT_EQ(FirstDifference(heard, Prefix(block, heard.size())), heard.size());
}

// The server goes away between two plays and comes back: the first play after that is heard.
TEST(ToneDeviceServerRestartTest, ThePlayAfterTheServerRestartsIsHeard) {
    const Bytes block = NoisyBlock(engine::PcmBlockBytes, 11);
    for (const Device& device : Devices) {
        SCOPED_TRACE(device.name);
        const std::unique_ptr<AudioBackend> backend = device.make();
        ASSERT_TRUE(backend->Open(output::FirstDevice, FormatFor(OutputMode::Stereo)));
        ASSERT_TRUE(backend->Write(LoopOf(block)));
        backend->Reset();
        backend->Close();

        ServerOutage outage;
        ASSERT_TRUE(outage.Stopped());
        ::testing::internal::CaptureStderr();
        // Once the device has noticed, an open fails, with its reason.
        EXPECT_TRUE(Eventually([&] {
            if (!backend->Open(output::FirstDevice, FormatFor(OutputMode::Stereo))) {
                return true;
            }
            backend->Close();
            return false;
        }));
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("tone output: "), std::string::npos);

        ASSERT_TRUE(outage.Restart());
        ASSERT_NO_FATAL_FAILURE(ExpectPlayHeard(*backend, block));
    }
}

// The device was playing when the server went away and came back: the first play after
// that is heard, without a stop first.
TEST(ToneDeviceServerRestartTest, TheFirstPlayAfterARestartUnderAPlayingToneIsHeard) {
    const Bytes block = NoisyBlock(engine::PcmBlockBytes, 13);
    for (const Device& device : Devices) {
        SCOPED_TRACE(device.name);
        const std::unique_ptr<AudioBackend> backend = device.make();
        ASSERT_TRUE(backend->Open(output::FirstDevice, FormatFor(OutputMode::Stereo)));
        ASSERT_TRUE(backend->Write(LoopOf(block)));
        {
            ServerOutage outage;
            ASSERT_TRUE(outage.Stopped());
            ASSERT_TRUE(outage.Restart());
        }
        // Lost with the old server, so not "already open", though never closed.
        ASSERT_NO_FATAL_FAILURE(ExpectPlayHeard(*backend, block));
    }
}

// A server that is there but answers nothing: each action gives up on it soon, says why,
// leaves nothing behind, and the play after the server answers again is heard.
TEST(ToneDeviceSilentServerTest, ActionsReturnWhileItIsFrozenAndThePlayAfterIsHeard) {
    output::SoundSystem sound;
    const std::unique_ptr<AudioBackend> device = sound.ToneDevice();
    AudioBackend& backend = *device;
    const Bytes block = NoisyBlock(engine::PcmBlockBytes, 14);
    // Far above what an action may cost, far below the old waits on the server.
    constexpr auto FrozenFor = std::chrono::seconds(3);

    ServerPause pause;
    ASSERT_TRUE(pause.Paused());
    ::testing::internal::CaptureStderr();
    // A play, then a restart as an arrow click makes it.
    auto actions = std::async(std::launch::async, [&] {
        const bool played = backend.Open(output::FirstDevice, FormatFor(OutputMode::Stereo));
        backend.Reset();
        backend.Close();
        return played || backend.Open(output::FirstDevice, FormatFor(OutputMode::Stereo));
    });
    const bool returned = actions.wait_for(FrozenFor) == std::future_status::ready;
    pause.Resume();
    // Answering again, after what it held back.
    ASSERT_TRUE(Eventually([] { return std::system("pactl info >/dev/null 2>&1") == 0; }));
    EXPECT_TRUE(returned) << "the actions waited on the frozen server";
    EXPECT_FALSE(actions.get());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("does not answer"), std::string::npos);

    EXPECT_TRUE(Eventually([] { return SinkInputs().find("Tone Generator") == std::string::npos; }))
        << "a stream of ours stayed open:\n" << SinkInputs();
    ASSERT_NO_FATAL_FAILURE(ExpectPlayHeard(backend, block));
}

class ServerStreamTest : public ::testing::Test {
protected:
    // Polls the server, for at most `seconds`, until `done` holds for its streams.
    template <typename Done>
    static bool StreamsSettle(Done done, int seconds = 20) {
        for (int tenth = 0; tenth < seconds * 10; ++tenth) {
            if (done(SinksOfStreams())) {
                return true;
            }
            usleep(100'000);
        }
        return false;
    }

    const std::unique_ptr<AudioBackend> device = SettledToneDevice();
    AudioBackend& backend = *device;
    const Bytes block = NoisyBlock(engine::PcmBlockBytes, 10);
};

TEST_F(ServerStreamTest, HoldsNoStreamWhileNothingSounds) {
    auto none = [](const std::vector<std::string>& streams) { return streams.empty(); };
    EXPECT_TRUE(StreamsSettle(none)) << "a stream was open before the first play";

    ASSERT_TRUE(backend.Open(output::FirstDevice, FormatFor(OutputMode::Stereo)));
    ASSERT_TRUE(backend.Write(LoopOf(block)));
    EXPECT_EQ(SinksOfStreams().size(), 1u);
    backend.Reset();
    backend.Close();
    EXPECT_TRUE(StreamsSettle(none)) << "the stream stayed open after the stop";

    // And it comes back for the next play.
    ASSERT_TRUE(backend.Open(output::FirstDevice, FormatFor(OutputMode::Mono)));
    ASSERT_TRUE(backend.Write(LoopOf(block)));
    EXPECT_EQ(SinksOfStreams().size(), 1u);
}

TEST_F(ServerStreamTest, ShowsTheProgramsNameIconAndRoleToTheMixer) {
    ASSERT_TRUE(backend.Open(output::FirstDevice, FormatFor(OutputMode::Stereo)));
    ASSERT_TRUE(backend.Write(LoopOf(block)));
    const std::string listing = Pactl("list sink-inputs");
    for (const char* property : {"application.name = \"Tone Generator\"", "application.icon_name = \"tonegen\"",
                                 "media.role = \"music\"", "media.name = \"Tone\""}) {
        EXPECT_NE(listing.find(property), std::string::npos) << property << " missing from:\n" << listing;
    }
}

}  // namespace
