// Huge files, and files that claim to be huge: the caller keeps running and memory stays small.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

#include "output/sound_system.h"
#include "tests/output/sound_files.h"
#include "tests/support/process_status.h"
#include "tests/support/pulse_capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace testsupport;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t TwoGigabytes = 0x7fffff00;
constexpr std::uint32_t OneSecondOfSamples = CaptureRate;
constexpr auto Tick = std::chrono::milliseconds(5);
constexpr auto PlayedFor = std::chrono::seconds(2);
// Far above a busy machine's hiccups, far below the seconds a whole-file read takes.
constexpr auto LongestGapAllowed = std::chrono::milliseconds(500);
constexpr long MemoryGrowthAllowedKb = 20 * 1024;

struct LargeFile {
    const char* name;
    std::uint32_t claimedBytes;  // in the header
    std::uint32_t actualBytes;   // of samples in the file
};

void PrintTo(const LargeFile& file, std::ostream* out) { *out << file.name; }

// 16-bit stereo. The samples are a hole in the file: zeros, that is silence, taking no disk space.
void WriteLargeWav(const fs::path& path, const LargeFile& file) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << WavHeader(file.claimedBytes, 2, 16);
    }
    fs::resize_file(path, output::WavHeaderBytes + static_cast<std::uintmax_t>(file.actualBytes));
}

class LargeSoundFileTest : public ::testing::TestWithParam<LargeFile> {
protected:
    void SetUp() override {
        WriteLargeWav(file, GetParam());
        WriteFile(warmUpFile, Wav(Square(QuietSwing)));
        ASSERT_TRUE(capture.Started()) << "parec does not record from the test server";
    }

    const TempFolder folder{"large_sound_file"};
    const fs::path file = folder / (std::string(GetParam().name) + ".wav");
    const fs::path warmUpFile = folder / "warm_up.wav";
    PulseCapture capture;
    output::SoundSystem sound;
    std::unique_ptr<output::SoundPlayer> player = sound.Player();
};

// The test thread stands in for the event loop: it ticks, and plays the file between two ticks.
TEST_P(LargeSoundFileTest, TheCallerKeepsRunningAndMemoryStaysSmall) {
    // The sound server's connection takes its memory at the first play, whatever the file.
    player->PlayOnce(warmUpFile);
    ASSERT_TRUE(capture.WaitFor(Ended));
    const long before = StatusKb("VmRSS");

    auto longestGap = Clock::duration::zero();
    auto last = Clock::now();
    const auto tick = [&] {
        const auto now = Clock::now();
        longestGap = std::max(longestGap, now - last);
        last = now;
    };
    std::this_thread::sleep_for(Tick);
    tick();
    player->PlayLooping(file);
    tick();
    for (const auto end = Clock::now() + PlayedFor; Clock::now() < end;) {
        std::this_thread::sleep_for(Tick);
        tick();
    }
    player->Stop();

    EXPECT_LT(longestGap, LongestGapAllowed);
    EXPECT_LE(StatusKb("VmHWM") - before, MemoryGrowthAllowedKb) << "kB grown";
}

INSTANTIATE_TEST_SUITE_P(Files, LargeSoundFileTest,
                         ::testing::Values(LargeFile{"TwoGigabytes", TwoGigabytes, TwoGigabytes},
                                           LargeFile{"ClaimsTwoGigabytes", TwoGigabytes, OneSecondOfSamples}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
