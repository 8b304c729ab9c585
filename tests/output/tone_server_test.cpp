// The tone device straight on the sound server: what it holds open, what it tells the
// mixer, and how it finds the server again after a restart.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>

#include "output/sound_system.h"
#include "tests/output/tone_devices.h"
#include "tests/support/alsa_config.h"
#include "tests/support/pulse_capture.h"
#include "tests/support/scoped_env.h"

namespace {

using engine::OutputMode;
using output::FormatFor;
using output::ToneDevice;
using What = output::ToneNews::What;
using namespace testsupport;
using namespace tonedevices;

// A play of `block` from rest, numbered `play`: told sounding, and the sink hears its first
// second from its first byte, with no gap. Fatal failures return from here only: call it in
// ASSERT_NO_FATAL_FAILURE.
void ExpectPlayHeard(ToneDevice& device, NewsLog& news, const Bytes& block, std::uint64_t play) {
    PulseCapture capture;
    ASSERT_TRUE(capture.Started());
    device.Play(FormatFor(OutputMode::Stereo), LoopOf(block), play);
    EXPECT_TRUE(news.WaitFor(play, What::Sounding));
    ASSERT_TRUE(capture.WaitFor([](const Bytes& so_far) { return SoundOnly(so_far).size() >= CaptureBytesPerSecond; }));
    device.Stop();
    const Bytes heard = Prefix(Sound(capture.Bytes()), CaptureBytesPerSecond);
    EXPECT_EQ(FirstDifference(heard, Prefix(block, heard.size())), heard.size());
}

// The server goes away between two plays and comes back: the first play after that is heard.
TEST(ToneDeviceServerRestartTest, ThePlayAfterTheServerRestartsIsHeard) {
    const Bytes block = NoisyBlock(engine::PcmBlockBytes, 11);
    // With the server gone, there is no card either.
    const testsupport::NoAlsaCard noCard;
    for (const Device& made : Devices) {
        SCOPED_TRACE(made.name);
        NewsLog news;
        const std::unique_ptr<ToneDevice> device = made.make();
        device->Listen(&news);
        std::uint64_t play = 1;
        device->Play(FormatFor(OutputMode::Stereo), LoopOf(block), play);
        EXPECT_TRUE(news.WaitFor(play, What::Sounding));
        device->Stop();

        ServerOutage outage;
        ASSERT_TRUE(outage.Stopped());
        ::testing::internal::CaptureStderr();
        // Once the device has noticed, a play does not open, with its reason.
        EXPECT_TRUE(Eventually([&] {
            device->Play(FormatFor(OutputMode::Stereo), LoopOf(block), ++play);
            const bool refused = news.WaitFor(play, What::NotOpened);
            device->Stop();
            return refused;
        }));
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("tonegen: no sound server at "), std::string::npos);

        ASSERT_TRUE(outage.Restart());
        ASSERT_NO_FATAL_FAILURE(ExpectPlayHeard(*device, news, block, ++play));
    }
}

// The device was playing when the server went away and came back: the first play after
// that is heard, without a stop first.
TEST(ToneDeviceServerRestartTest, TheFirstPlayAfterARestartUnderAPlayingToneIsHeard) {
    const Bytes block = NoisyBlock(engine::PcmBlockBytes, 13);
    for (const Device& made : Devices) {
        SCOPED_TRACE(made.name);
        NewsLog news;
        const std::unique_ptr<ToneDevice> device = made.make();
        device->Listen(&news);
        device->Play(FormatFor(OutputMode::Stereo), LoopOf(block), 1);
        EXPECT_TRUE(news.WaitFor(1, What::Sounding));
        {
            ServerOutage outage;
            ASSERT_TRUE(outage.Stopped());
            ASSERT_TRUE(outage.Restart());
        }
        // Lost with the old server, though never stopped.
        ASSERT_NO_FATAL_FAILURE(ExpectPlayHeard(*device, news, block, 2));
    }
}

// A server that is there but answers nothing: each call returns at once, the last play is
// told it did not open, with why, nothing of ours stays behind, and the play after the server
// answers again is heard.
TEST(ToneDeviceSilentServerTest, CallsReturnWhileItIsFrozenAndThePlayAfterIsHeard) {
    output::SoundSystem sound;
    NewsLog news;
    const std::unique_ptr<ToneDevice> device = sound.Tone();
    device->Listen(&news);
    const Bytes block = NoisyBlock(engine::PcmBlockBytes, 14);
    // Far above what a call may cost, far below a wait on the server.
    constexpr auto FrozenFor = std::chrono::seconds(3);

    ServerPause pause;
    ASSERT_TRUE(pause.Paused());
    ::testing::internal::CaptureStderr();
    // A play, a play over it as an arrow click makes it, a stop and a play again.
    auto calls = std::async(std::launch::async, [&] {
        device->Play(FormatFor(OutputMode::Stereo), LoopOf(block), 1);
        device->Play(FormatFor(OutputMode::Mono), LoopOf(block), 2);
        device->Stop();
        device->Play(FormatFor(OutputMode::Stereo), LoopOf(block), 3);
    });
    const bool returned = calls.wait_for(FrozenFor) == std::future_status::ready;
    if (returned) {
        // Told while the server is still frozen: the device gives up on it by itself.
        EXPECT_TRUE(news.WaitFor(3, What::NotOpened));
        device->Stop();
    }
    pause.Resume();
    calls.wait();
    // Answering again, after what it held back.
    ASSERT_TRUE(Eventually([] { return std::system("pactl info >/dev/null 2>&1") == 0; }));
    EXPECT_TRUE(returned) << "the calls waited on the frozen server";
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(" does not answer; no sound until it does"),
              std::string::npos);

    EXPECT_TRUE(Eventually([] { return SinkInputs().find("Tone Generator") == std::string::npos; }))
        << "a stream of ours stayed open:\n" << SinkInputs();
    ASSERT_NO_FATAL_FAILURE(ExpectPlayHeard(*device, news, block, 4));
}

class ServerStreamTest : public ::testing::Test {
protected:
    ServerStreamTest() { device->Listen(&news); }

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

    NewsLog news;  // outlives the device
    const std::unique_ptr<ToneDevice> device = SettledToneDevice();
    const Bytes block = NoisyBlock(engine::PcmBlockBytes, 10);
};

TEST_F(ServerStreamTest, HoldsNoStreamWhileNothingSounds) {
    auto none = [](const std::vector<std::string>& streams) { return streams.empty(); };
    EXPECT_TRUE(StreamsSettle(none)) << "a stream was open before the first play";

    device->Play(FormatFor(OutputMode::Stereo), LoopOf(block), 1);
    ASSERT_TRUE(news.WaitFor(1, What::Sounding));
    EXPECT_EQ(SinksOfStreams().size(), 1u);
    device->Stop();
    EXPECT_TRUE(StreamsSettle(none)) << "the stream stayed open after the stop";

    // And it comes back for the next play.
    device->Play(FormatFor(OutputMode::Mono), LoopOf(block), 2);
    ASSERT_TRUE(news.WaitFor(2, What::Sounding));
    EXPECT_EQ(SinksOfStreams().size(), 1u);
}

TEST_F(ServerStreamTest, ShowsTheProgramsNameIconAndRoleToTheMixer) {
    device->Play(FormatFor(OutputMode::Stereo), LoopOf(block), 1);
    ASSERT_TRUE(news.WaitFor(1, What::Sounding));
    const std::string listing = Pactl("list sink-inputs");
    for (const char* property : {"application.name = \"Tone Generator\"", "application.icon_name = \"tonegen\"",
                                 "media.role = \"music\"", "media.name = \"Tone\""}) {
        EXPECT_NE(listing.find(property), std::string::npos) << property << " missing from:\n" << listing;
    }
}

}  // namespace
