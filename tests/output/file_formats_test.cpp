// Users' own sound files, of every kind libsndfile reads: each is heard at its own level, in
// its channels, the whole of every pass, with no silence inside.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "output/sound_system.h"
#include "tests/output/sound_server.h"
#include "tests/support/pulse_capture.h"
#include "tests/support/sound_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace testsupport;
namespace fs = std::filesystem;

// One pass of every file: 660 Hz on the left, 990 Hz on the right, 0.8 s at -12 dBFS, then
// 0.2 s of silence.
constexpr double LeftHz = 660;
constexpr double RightHz = 990;
constexpr double Level = 0.2512;  // -12 dBFS
constexpr double SoundSeconds = 0.8;
constexpr double PassSeconds = 1.0;
// What the sink records of that level, in 8-bit steps.
constexpr double HeardPeak = Level * 128;
constexpr double PeakSlack = 4;
constexpr double SixDecibelsDown = 0.5;
// A run of both channels at silence this long inside a sound is a gap: a sine at that
// level is never silent for more than a sample or two.
constexpr std::size_t GapFrames = CaptureRate / 500;  // 2 ms
constexpr std::size_t LengthSlackFrames = CaptureRate / 100;  // 10 ms
constexpr std::size_t PassesChecked = 3;

struct Kind {
    const char* name;
    int format;
    int rate;
    int channels;
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

fs::path WriteFile(const fs::path& folder, const Kind& kind) {
    const fs::path path = folder / (std::string(kind.name) + ((kind.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC ? ".flac" : ".wav"));
    SF_INFO info{};
    info.samplerate = kind.rate;
    info.channels = kind.channels;
    info.format = kind.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        ADD_FAILURE() << "libsndfile cannot write " << kind.name << ": " << sf_strerror(nullptr);
        return path;
    }
    if (kind.channels == 6) {
        int map[] = {SF_CHANNEL_MAP_FRONT_LEFT, SF_CHANNEL_MAP_FRONT_RIGHT, SF_CHANNEL_MAP_FRONT_CENTER,
                     SF_CHANNEL_MAP_LFE,        SF_CHANNEL_MAP_REAR_LEFT,   SF_CHANNEL_MAP_REAR_RIGHT};
        sf_command(file, SFC_SET_CHANNEL_MAP_INFO, map, sizeof map);
    }
    const auto frames = static_cast<std::size_t>(kind.rate * PassSeconds);
    const auto sounding = static_cast<std::size_t>(kind.rate * SoundSeconds);
    std::vector<double> samples(frames * static_cast<std::size_t>(kind.channels), 0.0);
    for (std::size_t i = 0; i < sounding; ++i) {
        const double t = static_cast<double>(i) / kind.rate;
        double* frame = &samples[i * static_cast<std::size_t>(kind.channels)];
        frame[0] = Level * std::sin(2 * std::numbers::pi * LeftHz * t);
        if (kind.channels > 1) {
            frame[1] = Level * std::sin(2 * std::numbers::pi * RightHz * t);
        }
    }
    sf_writef_double(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    return path;
}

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

INSTANTIATE_TEST_SUITE_P(
    Kinds, FileFormatTest,
    ::testing::Values(Kind{"Pcm16At44100", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2},
                      Kind{"Float32At48000", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2},
                      Kind{"Float64At22050", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 22050, 2},
                      Kind{"Unsigned8At22050", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 22050, 2},
                      Kind{"Pcm16At8000", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 2},
                      Kind{"MonoPcm16At11025", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 11025, 1},
                      Kind{"Flac24At96000", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 96000, 2},
                      Kind{"SixChannelsAt48000", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 48000, 6}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
