// Users' own sound files, of each kind in file_kinds.h: each is heard at its own level, in its
// channels, the whole of every pass, with no silence inside.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "output/sound_system.h"
#include "tests/output/file_kinds.h"
#include "tests/output/sound_server.h"
#include "tests/support/pulse_capture.h"
#include "tests/support/sound_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace filekinds;
using namespace testsupport;

// What the sink records of the files' level, in 8-bit steps.
constexpr double HeardPeak = Level * 128;
constexpr double PeakSlack = 4;
constexpr double SixDecibelsDown = 0.5;
// A run of both channels at silence this long inside a sound is a gap: a sine at that
// level is never silent for more than a sample or two.
constexpr std::size_t GapFrames = CaptureRate / 500;  // 2 ms
constexpr std::size_t LengthSlackFrames = CaptureRate / 100;  // 10 ms
constexpr std::size_t PassesChecked = 3;

struct Sound {
    std::size_t start = 0;  // frame
    std::size_t end = 0;
};

bool Silent(const Bytes& recording, std::size_t frame) {
    return recording[2 * frame] == Silence && recording[2 * frame + 1] == Silence;
}

// The sounds of a stereo recording, split at gaps of silence.
std::vector<Sound> Sounds(const Bytes& recording) {
    std::vector<Sound> sounds;
    const std::size_t frames = recording.size() / 2;
    std::size_t silentRun = GapFrames;
    for (std::size_t f = 0; f < frames; ++f) {
        if (Silent(recording, f)) {
            ++silentRun;
            continue;
        }
        if (silentRun >= GapFrames) {
            sounds.push_back({f, f + 1});
        }
        sounds.back().end = f + 1;
        silentRun = 0;
    }
    return sounds;
}

// The peak and the frequency of one side of a sound.
struct Side {
    double peak = 0;
    double hz = 0;
};

Side Measure(const Bytes& recording, const Sound& sound, std::size_t side) {
    Side measured;
    int sign = 0;
    std::size_t crossings = 0;
    for (std::size_t f = sound.start; f < sound.end; ++f) {
        const int value = recording[2 * f + side] - Silence;
        measured.peak = std::max(measured.peak, static_cast<double>(std::abs(value)));
        const int now = value > 0 ? 1 : value < 0 ? -1 : 0;
        if (now != 0 && sign != 0 && now != sign) {
            ++crossings;
        }
        sign = now != 0 ? now : sign;
    }
    measured.hz = crossings / 2.0 / (static_cast<double>(sound.end - sound.start) / CaptureRate);
    return measured;
}

class FileFormatTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override { ASSERT_TRUE(capture.Started()) << "parec does not record from the test server"; }

    const TempFolder folder{"file_formats"};
    PulseCapture capture;
    output::SoundSystem sound;
    std::unique_ptr<output::SoundPlayer> player = sound.Player();
};

TEST_P(FileFormatTest, LoopsAtItsOwnLevelInItsChannelsWholeAndWithoutGaps) {
    const Kind kind = GetParam();
    player->PlayLooping(WriteFile(folder.Path(), kind).string());
    ASSERT_TRUE(capture.WaitFor([](const Bytes& so_far) { return Sounds(so_far).size() > PassesChecked; }));
    player->Stop();
    const Bytes recording = capture.Bytes();
    const std::vector<Sound> sounds = Sounds(recording);

    const auto soundFrames = static_cast<std::size_t>(CaptureRate * SoundSeconds);
    const auto passFrames = static_cast<std::size_t>(CaptureRate * PassSeconds);
    const double lowestPeak = kind.channels > 2 ? HeardPeak * SixDecibelsDown : HeardPeak - PeakSlack;
    const double rightHz = kind.channels == 1 ? LeftHz : RightHz;
    for (std::size_t pass = 0; pass < PassesChecked; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        const Sound& heard = sounds[pass];
        EXPECT_NEAR(static_cast<double>(heard.end - heard.start), soundFrames, LengthSlackFrames) << "frames of sound";
        EXPECT_NEAR(static_cast<double>(sounds[pass + 1].start - heard.start), passFrames, LengthSlackFrames)
            << "frames from one pass to the next";
        const Side left = Measure(recording, heard, 0);
        const Side right = Measure(recording, heard, 1);
        EXPECT_NEAR(left.hz, LeftHz, LeftHz / 50);
        EXPECT_NEAR(right.hz, rightHz, rightHz / 50);
        for (const Side& side : {left, right}) {
            EXPECT_GE(side.peak, lowestPeak);
            EXPECT_LE(side.peak, HeardPeak + PeakSlack);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileFormatTest, ::testing::ValuesIn(AllKinds), KindName);

}  // namespace
