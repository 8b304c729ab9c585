// No sound server: the program's own sound system refused by the server, playing on the card
// through alsa-lib, a card made of alsa-lib's file and null plugins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <sndfile.h>

#include "engine/pcm_block.h"
#include "output/alsa/alsa_pcm.h"
#include "output/wave_output.h"
#include "tests/output/card_rig.h"

namespace {

using namespace cardrig;
using engine::OutputMode;
using output::FormatFor;
using testsupport::Bytes;
using What = output::ToneNews::What;

class CardTest : public ::testing::Test, protected WithCard<>, protected Refused {};

// ▶ and ❚❚ as the wave output makes them, the server refusing: the card gets the tone from its
// first byte, exactly, and is closed within moments of the stop, for another program to use.
TEST_F(CardTest, TheToneIsExactFromItsFirstByteAndTheCardIsLetGoAfterTheStop) {
    std::uint64_t play = 0;
    for (OutputMode mode : {OutputMode::Stereo, OutputMode::Mono}) {
        SCOPED_TRACE(mode == OutputMode::Stereo ? "stereo" : "mono");
        const Bytes block = testsupport::NoisyBlock(engine::PcmBlockBytes, 21);
        const Samples expected = AsCardSamples(testsupport::AsHeard(tonedevices::Prefix(block, AlsaFileSink::Rate),
                                                                    tonedevices::ChannelsOf(mode)));
        const std::size_t before = card.Size();

        tone->Play(FormatFor(mode), tonedevices::LoopOf(block), ++play);
        EXPECT_TRUE(news.WaitFor(play, What::Sounding));
        ASSERT_TRUE(card.WaitFor([&](const Samples& so_far) { return SoundFrom(so_far, before).size() >= expected.size(); }));
        EXPECT_TRUE(card.DeviceOpen());
        tone->Stop();

        EXPECT_EQ(SameFor(expected, SoundFrom(card.Samples(), before)), static_cast<std::ptrdiff_t>(expected.size()));
        EXPECT_TRUE(card.WaitUntilClosed()) << "the card stayed open after the stop";
    }
}

// ❚❚ on a sounding tone: the writer hands the card nothing of it after the stop. This card
// writes out what a real one drops, so what is heard after the stop is at most what was on its
// way (the pipe and the card's buffer) and a period being written then; after that, silence.
TEST_F(CardTest, AStopSilencesTheCardWithinAPeriodOfWhatItHeld) {
    constexpr std::size_t MostFramesAfter = AlsaFileSink::PipeFrames +
                                            output::AlsaPcm::PeriodFrames * (output::AlsaPcm::Periods + 1);
    const Bytes block(engine::PcmBlockBytes, 128 + 16);  // a steady level: every sample sounds
    for (std::uint64_t play = 1; play <= 3; ++play) {
        SCOPED_TRACE("stop " + std::to_string(play));
        ASSERT_TRUE(card.WaitUntilClosed());
        tone->Play(FormatFor(OutputMode::Stereo), tonedevices::LoopOf(block), play);
        ASSERT_TRUE(news.WaitFor(play, What::Sounding));
        // Well into the tone, the card's buffer full.
        const std::size_t playing = card.Size();
        ASSERT_TRUE(card.WaitFor([&](const Samples& so_far) { return so_far.size() >= playing + AlsaFileSink::Rate; }));
        tone->Stop();
        const std::size_t stopped = card.Size();
        ASSERT_TRUE(card.WaitUntilClosed());

        const Samples samples = card.Samples();
        const auto after = samples.begin() + static_cast<std::ptrdiff_t>(stopped);
        const auto silence = std::find(after, samples.end(), std::int16_t{0});
        EXPECT_LE(static_cast<std::size_t>(silence - after), MostFramesAfter * AlsaFileSink::Channels);
        EXPECT_TRUE(std::all_of(silence, samples.end(), [](std::int16_t s) { return s == 0; })) << "sound after the silence";
    }
}

// TEST from rest, again and again: each time the card opens and the file is heard whole and
// exact from its first frame, then silence, and the card is let go.
TEST_F(CardTest, AFileIsHeardWholeFromItsStartEachTime) {
    const testsupport::TempFolder folder("card");
    const std::filesystem::path file = SquareFile(folder);
    Samples expected;
    for (std::size_t i = 0; i < SquareFrames; ++i) {
        expected.insert(expected.end(), {SquareSample(i), SquareSample(i)});
    }
    const std::unique_ptr<output::SoundPlayer> player = sound.Player();
    constexpr int Starts = 5;
    for (int start = 0; start < Starts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ASSERT_TRUE(card.WaitUntilClosed());
        const std::size_t before = card.Size();
        player->PlayOnce(file.string());
        ASSERT_TRUE(card.WaitFor([&](const Samples& so_far) { return !SoundFrom(so_far, before).empty(); }));
        ASSERT_TRUE(card.WaitUntilClosed()) << "the card stayed open after the file";
        const Samples heard = SoundFrom(card.Samples(), before);
        EXPECT_EQ(SameFor(expected, heard), static_cast<std::ptrdiff_t>(expected.size()));
        const auto end = heard.begin() + static_cast<std::ptrdiff_t>(std::min(expected.size(), heard.size()));
        EXPECT_TRUE(std::all_of(end, heard.end(), [](std::int16_t s) { return s == 0; })) << "sound after its end";
    }
}

// The tone and a file at once on a card that takes one stream: both are heard, mixed.
TEST_F(CardTest, AFileSoundsOverThePlayingTone) {
    const testsupport::TempFolder folder("card");
    const std::filesystem::path file = SquareFile(folder);
    const std::unique_ptr<output::SoundPlayer> player = sound.Player();
    const Bytes block(engine::PcmBlockBytes, 128 + 16);  // a steady level, so the file shows on it
    tone->Play(FormatFor(OutputMode::Stereo), tonedevices::LoopOf(block), 1);
    EXPECT_TRUE(news.WaitFor(1, What::Sounding));
    const std::size_t before = card.Size();
    player->PlayOnce(file.string());
    const std::int16_t toneLevel = 16 * 256;
    const auto mixed = [&](const Samples& so_far) {
        return std::count(so_far.begin() + static_cast<std::ptrdiff_t>(before), so_far.end(),
                          static_cast<std::int16_t>(toneLevel + 8192)) > 1000;
    };
    EXPECT_TRUE(card.WaitFor(mixed)) << "the file was not heard over the tone";
    tone->Stop();
}

}  // namespace

namespace {

struct FileKind {
    const char* name;
    int format;
    int rate;
    int channels;
};

void PrintTo(const FileKind& kind, std::ostream* out) { *out << kind.name; }

constexpr double FileLevel = 0.25;
constexpr double FileSeconds = 0.8;
constexpr std::size_t GapFrames = AlsaFileSink::Rate / 500;      // 2 ms: longer than a sine is ever silent
constexpr std::size_t LengthSlackFrames = AlsaFileSink::Rate / 100;  // 10 ms

// 0.8 s of 660 Hz on the first channel and 990 Hz on the second, the rest silent.
std::filesystem::path SineFile(const testsupport::TempFolder& folder, const FileKind& kind) {
    const std::filesystem::path path = folder / (std::string(kind.name) + ".wav");
    SF_INFO info{};
    info.samplerate = kind.rate;
    info.channels = kind.channels;
    info.format = kind.format;
    const auto frames = static_cast<std::size_t>(kind.rate * FileSeconds);
    std::vector<double> samples(frames * static_cast<std::size_t>(kind.channels), 0.0);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kind.rate;
        samples[i * static_cast<std::size_t>(kind.channels)] = FileLevel * std::sin(2 * M_PI * 660 * t);
        if (kind.channels > 1) {
            samples[i * static_cast<std::size_t>(kind.channels) + 1] = FileLevel * std::sin(2 * M_PI * 990 * t);
        }
    }
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    sf_writef_double(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    return path;
}

class CardFileKindTest : public CardTest, public ::testing::WithParamInterface<FileKind> {};

// Converted on the way to the card: heard to its last frame, with no silence inside, its
// front pair (or its one channel, on both sides) at most 6 dB down.
TEST_P(CardFileKindTest, IsHeardWholeAtItsLevel) {
    const testsupport::TempFolder folder("card_file_kinds");
    const std::unique_ptr<output::SoundPlayer> player = sound.Player();
    const std::size_t before = card.Size();
    player->PlayOnce(SineFile(folder, GetParam()).string());
    ASSERT_TRUE(card.WaitFor([&](const Samples& so_far) { return !SoundFrom(so_far, before).empty(); }));
    ASSERT_TRUE(card.WaitUntilClosed());
    const Samples heard = SoundFrom(card.Samples(), before);

    std::size_t end = 0;
    std::size_t silentRun = 0;
    double peaks[2] = {0, 0};
    for (std::size_t f = 0; f < heard.size() / 2; ++f) {
        const bool silent = heard[2 * f] == 0 && heard[2 * f + 1] == 0;
        silentRun = silent ? silentRun + 1 : 0;
        if (silentRun >= GapFrames) {
            break;
        }
        if (!silent) {
            end = f + 1;
        }
        for (std::size_t side = 0; side < 2; ++side) {
            peaks[side] = std::max(peaks[side], std::abs(heard[2 * f + side]) / 32768.0);
        }
    }
    EXPECT_NEAR(static_cast<double>(end), AlsaFileSink::Rate * FileSeconds, LengthSlackFrames) << "frames heard";
    const std::vector<std::int16_t> rest(heard.begin() + static_cast<std::ptrdiff_t>(2 * end), heard.end());
    EXPECT_TRUE(std::all_of(rest.begin(), rest.end(), [](std::int16_t s) { return s == 0; })) << "silence inside";
    for (double peak : peaks) {
        EXPECT_GE(peak, FileLevel / 2);
        EXPECT_LE(peak, FileLevel * 1.05);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CardFileKindTest,
                         ::testing::Values(FileKind{"MonoAt8000", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1},
                                           FileKind{"SixChannelFloatAt48000", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 48000, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
