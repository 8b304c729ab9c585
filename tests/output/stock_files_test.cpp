// Users' own sound files of every kind libsndfile reads, looped by the sound-file player on
// PipeWire as Debian installs it (48 kHz, PipeWire's own cycles, a float sink): each pass is
// heard whole, at the file's pitch and level in each channel, with no gap.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "output/sound_system.h"
#include "tests/output/stock_sound.h"
#include "tests/support/graph_quantum.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace testsupport;
namespace fs = std::filesystem;

// As tests/output/file_formats_test.cpp makes them: one pass is 660 Hz on the left, 990 Hz on
// the right, 0.8 s at -12 dBFS, then 0.2 s of silence.
constexpr double LeftHz = 660;
constexpr double RightHz = 990;
constexpr double Level = 0.2512;  // -12 dBFS
constexpr double SoundSeconds = 0.8;
constexpr double PassSeconds = 1.0;
// Sounds are split at silences longer than any hole yet shorter than the pause between passes.
constexpr double PauseSeconds = 0.1;
constexpr double LengthSlackSeconds = 0.01;
constexpr double DownmixSlackDb = 6;  // six channels folded into two are quieter
constexpr std::size_t PassesChecked = 3;

struct Kind {
    const char* name;
    int format;
    int rate;
    int channels;
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

fs::path WriteFile(const fs::path& folder, const Kind& kind) {
    const bool flac = (kind.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC;
    const fs::path path = folder / (std::string(kind.name) + (flac ? ".flac" : ".wav"));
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
    const auto channels = static_cast<std::size_t>(kind.channels);
    const auto frames = static_cast<std::size_t>(kind.rate * PassSeconds);
    const auto sounding = static_cast<std::size_t>(kind.rate * SoundSeconds);
    std::vector<double> samples(frames * channels, 0.0);
    for (std::size_t i = 0; i < sounding; ++i) {
        const double t = static_cast<double>(i) / kind.rate;
        samples[i * channels] = Level * std::sin(2 * std::numbers::pi * LeftHz * t);
        if (channels > 1) {
            samples[i * channels + 1] = Level * std::sin(2 * std::numbers::pi * RightHz * t);
        }
    }
    sf_writef_double(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    return path;
}

// The sounds of the left channel, which every kind plays.
std::vector<Span> Passes(const std::vector<float>& recording) {
    return SoundSpans(ChannelOf(recording, FloatCaptureChannels, 0), FloatCaptureRate, PauseSeconds);
}

class StockFileTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override { ASSERT_TRUE(capture.Started()) << "parec does not record from the test server"; }

    const TempFolder folder{"stock_files"};
    FloatCapture capture;
    output::SoundSystem sound;
    std::unique_ptr<output::SoundPlayer> player = sound.Player();
};

TEST_P(StockFileTest, LoopsAtItsPitchAndLevelWholeAndWithoutGaps) {
    const Kind kind = GetParam();
    player->PlayLooping(WriteFile(folder.Path(), kind).string());
    ASSERT_TRUE(capture.WaitFor([](const std::vector<float>& so_far) { return !Passes(so_far).empty(); }));
    const std::size_t cycleFrames = GraphQuantum();
    ASSERT_TRUE(
        capture.WaitFor([](const std::vector<float>& so_far) { return Passes(so_far).size() > PassesChecked; }));
    player->Stop();
    const std::vector<float> recording = capture.Samples();
    const std::vector<Span> passes = Passes(recording);

    const double peak = 20 * std::log10(Level);
    const double lowestPeak = kind.channels > 2 ? peak - DownmixSlackDb : peak;
    const double rightHz = kind.channels == 1 ? LeftHz : RightHz;
    for (std::size_t pass = 0; pass < PassesChecked; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        const Span& heard = passes[pass];
        EXPECT_NEAR(static_cast<double>(heard.end - heard.begin) / FloatCaptureRate, SoundSeconds, LengthSlackSeconds)
            << "seconds of sound";
        EXPECT_NEAR(static_cast<double>(passes[pass + 1].begin - heard.begin) / FloatCaptureRate, PassSeconds,
                    LengthSlackSeconds)
            << "seconds from one pass to the next";
        stocksound::ExpectSteadyTone(stocksound::Measure(recording, heard),
                                     {{LeftHz, peak, lowestPeak}, {rightHz, peak, lowestPeak}}, cycleFrames);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StockFileTest,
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
