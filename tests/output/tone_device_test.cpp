// The tone devices (straight on the sound server, and through SDL) against a real
// PulseAudio server, heard through its sink's monitor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/pcm_block.h"
#include "output/pulse_audio_backend.h"
#include "output/sdl_audio_backend.h"
#include "output/wave_output.h"
#include "pulse_capture.h"
#include "scoped_env.h"
#include "sound_bytes.h"

namespace {

using engine::OutputMode;
using output::AudioBackend;
using output::FormatFor;
using output::LoopBuffer;
using namespace testsupport;

constexpr std::uint32_t LoopFlags = output::LoopBegin | output::LoopEnd;
constexpr std::size_t Played = engine::PlayedBytes;
constexpr std::size_t WrapBytes = 4000;  // heard after the first loop, to see it start over

int ChannelsOf(OutputMode mode) { return FormatFor(mode).channels; }

LoopBuffer LoopOf(const Bytes& block) {
    return LoopBuffer{block.data(), static_cast<std::uint32_t>(Played), LoopFlags, output::LoopCount};
}

Bytes Prefix(const Bytes& bytes, std::size_t count) { return Bytes(bytes.begin(), bytes.begin() + count); }

struct Device {
    const char* name;
    std::function<std::unique_ptr<AudioBackend>()> make;
};

void PrintTo(const Device& device, std::ostream* out) { *out << device.name; }

const Device Devices[] = {
    {"Server", [] { return std::make_unique<output::PulseAudioBackend>(); }},
    {"Sdl", [] { return std::make_unique<output::SdlAudioBackend>(); }},
};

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

    // Only the test server for SDL: no fallback to another driver.
    ScopedEnv driver{"SDL_AUDIODRIVER", "pulseaudio"};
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

        const Bytes sound = SoundOnly(capture.Bytes());
        const Bytes heard(sound.begin() + static_cast<std::ptrdiff_t>(before),
                          sound.begin() + static_cast<std::ptrdiff_t>(before + expected.size()));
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
    const Bytes heard = SoundOnly(recording);
    EXPECT_EQ(FirstDifference(heard, Prefix(block, heard.size())), heard.size());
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
            const Bytes sound = SoundOnly(recording);
            return Bytes(sound.begin() + static_cast<std::ptrdiff_t>(before), sound.end());
        };
        ASSERT_TRUE(capture.WaitFor([&](const Bytes& so_far) {
            const Bytes sound = soundSince(so_far);
            return sound.size() >= FirstDifference(sound, firstHeard) + CaptureBytesPerSecond;
        }));
        backend->Reset();
        backend->Close();
        ASSERT_TRUE(WaitForQuiet());

        const Bytes sound = soundSince(capture.Bytes());
        const std::size_t firstEnd = FirstDifference(sound, firstHeard);
        EXPECT_GE(firstEnd, CaptureBytesPerSecond / 2);
        const Bytes afterFirst(sound.begin() + static_cast<std::ptrdiff_t>(firstEnd), sound.end());
        EXPECT_EQ(FirstDifference(afterFirst, secondHeard), std::min(afterFirst.size(), secondHeard.size()));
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

// What the sound server's command-line client prints.
std::string Pactl(const std::string& arguments) {
    std::string out;
    if (FILE* pipe = popen(("pactl " + arguments + " 2>/dev/null").c_str(), "r")) {
        char chunk[4096];
        while (std::size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) {
            out.append(chunk, got);
        }
        pclose(pipe);
    }
    return out;
}

// The index of the sink each stream plays on, from `pactl list short sink-inputs`.
std::vector<std::string> SinksOfStreams() {
    std::vector<std::string> sinks;
    std::istringstream lines(Pactl("list short sink-inputs"));
    std::string index;
    std::string sink;
    std::string rest;
    while (lines >> index >> sink && std::getline(lines, rest)) {
        sinks.push_back(sink);
    }
    return sinks;
}

// A second output made the default one for a test, then taken away again.
class SecondDefaultSink {
public:
    SecondDefaultSink() {
        module_ = Pactl("load-module module-null-sink sink_name=other format=u8 rate=22050 channels=2");
        Pactl("set-default-sink other");
        std::istringstream lines(Pactl("list short sinks"));
        std::string index;
        std::string name;
        std::string rest;
        while (lines >> index >> name && std::getline(lines, rest)) {
            if (name == "other") {
                index_ = index;
            }
        }
    }
    ~SecondDefaultSink() {
        Pactl("set-default-sink cap");
        Pactl("unload-module " + module_);
    }
    const std::string& Index() const { return index_; }

private:
    std::string module_;
    std::string index_;
};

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

    output::PulseAudioBackend backend;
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
