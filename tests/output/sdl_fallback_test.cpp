// No sound server: the program's own sound system refused by the server, playing through
// SDL's real ALSA driver into a card made of alsa-lib's file and null plugins.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sndfile.h>

#include "engine/pcm_block.h"
#include "output/sound_system.h"
#include "output/wave_output.h"
#include "tests/output/sound_server.h"
#include "tests/output/tone_devices.h"
#include "tests/support/alsa_file_sink.h"
#include "tests/support/scoped_env.h"
#include "tests/support/sound_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::OutputMode;
using output::FormatFor;
using testsupport::AlsaFileSink;
using testsupport::Bytes;
using What = output::ToneNews::What;
using Samples = std::vector<std::int16_t>;

// Each 8-bit sample x as the device is handed it.
Samples AsDeviceSamples(const Bytes& bytes) {
    Samples samples;
    for (std::uint8_t b : bytes) {
        samples.push_back(static_cast<std::int16_t>((b - 128) * 256));
    }
    return samples;
}

// From the first sound on.
Samples SoundFrom(const Samples& samples, std::size_t from = 0) {
    const auto first = std::find_if(samples.begin() + static_cast<std::ptrdiff_t>(from), samples.end(),
                                    [](std::int16_t s) { return s != 0; });
    return Samples(first, samples.end());
}

class SdlFallbackTest : public ::testing::Test {
protected:
    // Nothing of a sound server is reachable: the connection is refused.
    const testsupport::ScopedEnv noServer{"PULSE_SERVER", "unix:/nonexistent/pulse/native"};
    const testsupport::ScopedEnv noPipeWire{"PIPEWIRE_REMOTE", "tonegen-no-such-remote"};
    AlsaFileSink card;
    output::SoundSystem sound;
    tonedevices::NewsLog news;  // outlives the tone
    const std::unique_ptr<output::ToneDevice> tone = ListenedTone();

private:
    std::unique_ptr<output::ToneDevice> ListenedTone() {
        std::unique_ptr<output::ToneDevice> made = sound.Tone();
        made->Listen(&news);
        return made;
    }
};

// ▶ and ❚❚ as the wave output makes them, the server refusing: the card gets the tone from its
// first byte, exactly, and is closed within moments of the stop, for another program to use.
TEST_F(SdlFallbackTest, TheToneIsExactFromItsFirstByteAndTheCardIsLetGoAfterTheStop) {
    std::uint64_t play = 0;
    for (OutputMode mode : {OutputMode::Stereo, OutputMode::Mono}) {
        SCOPED_TRACE(mode == OutputMode::Stereo ? "stereo" : "mono");
        const Bytes block = testsupport::NoisyBlock(engine::PcmBlockBytes, 21);
        const Samples expected = AsDeviceSamples(testsupport::AsHeard(tonedevices::Prefix(block, AlsaFileSink::Rate),
                                                                      tonedevices::ChannelsOf(mode)));
        const std::size_t before = card.Size();

        tone->Play(FormatFor(mode), tonedevices::LoopOf(block), ++play);
        EXPECT_TRUE(news.WaitFor(play, What::Sounding));
        ASSERT_TRUE(card.WaitFor([&](const Samples& so_far) { return SoundFrom(so_far, before).size() >= expected.size(); }));
        EXPECT_TRUE(card.DeviceOpen());
        tone->Stop();

        const Samples heard = SoundFrom(card.Samples(), before);
        ASSERT_GE(heard.size(), expected.size());
        const auto differs = std::mismatch(expected.begin(), expected.end(), heard.begin());
        EXPECT_EQ(differs.first - expected.begin(), static_cast<std::ptrdiff_t>(expected.size()));
        EXPECT_TRUE(card.WaitUntilClosed()) << "the card stayed open after the stop";
    }
}

// ▶ from rest, again and again, the card closed since the last stop: the first frames the card
// plays are the tone's, after at most 30 ms of silence. The tone is in the mix before the
// card opens, so the card starts with it rather than with a buffer of silence.
TEST_F(SdlFallbackTest, APlayFromRestPutsNoSilenceBeforeTheTone) {
    constexpr std::size_t MostSilentSamples = AlsaFileSink::Rate * 30 / 1000 * AlsaFileSink::Channels;
    const Bytes block = testsupport::NoisyBlock(engine::PcmBlockBytes, 22);
    const Samples expected = AsDeviceSamples(testsupport::AsHeard(tonedevices::Prefix(block, AlsaFileSink::Rate / 10), 2));
    constexpr int Starts = 5;
    for (int start = 1; start <= Starts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ASSERT_TRUE(card.WaitUntilClosed());
        const std::size_t before = card.Size();
        tone->Play(FormatFor(OutputMode::Stereo), tonedevices::LoopOf(block), start);
        EXPECT_TRUE(news.WaitFor(start, What::Sounding));
        ASSERT_TRUE(card.WaitFor([&](const Samples& so_far) { return SoundFrom(so_far, before).size() >= expected.size(); }));
        tone->Stop();

        const Samples samples = card.Samples();
        const Samples played(samples.begin() + static_cast<std::ptrdiff_t>(before), samples.end());
        const Samples heard = SoundFrom(played);
        EXPECT_LE(played.size() - heard.size(), MostSilentSamples) << "silence before the tone";
        const auto differs = std::mismatch(expected.begin(), expected.end(), heard.begin());
        EXPECT_EQ(differs.first - expected.begin(), static_cast<std::ptrdiff_t>(expected.size()));
    }
}

// A quarter second of a square wave at a quarter of full scale, 16-bit mono at the card's rate.
std::filesystem::path SquareFile(const testsupport::TempFolder& folder) {
    const std::filesystem::path path = folder / "square.wav";
    SF_INFO info{};
    info.samplerate = AlsaFileSink::Rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    std::vector<short> samples(AlsaFileSink::Rate / 4);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = i % 50 < 25 ? 8192 : -8192;
    }
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    return path;
}

// TEST from rest, again and again: each time the card opens and the file is heard whole, with
// no silence inside it, its start least of all. (How soon it is heard is the first-sound
// benchmark's: SDL plays silence from a device's open until it is unpaused.)
TEST_F(SdlFallbackTest, AFileIsHeardWholeFromItsStartEachTime) {
    const testsupport::TempFolder folder("sdl_fallback");
    const std::filesystem::path file = SquareFile(folder);
    const std::size_t fileSamples = AlsaFileSink::Rate / 4 * AlsaFileSink::Channels;
    const std::unique_ptr<output::SoundPlayer> player = sound.Player();
    constexpr int Starts = 5;
    for (int start = 0; start < Starts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ASSERT_TRUE(card.WaitUntilClosed());
        const std::size_t before = card.Size();
        player->PlayOnce(file.string());
        ASSERT_TRUE(card.WaitFor([&](const Samples& so_far) { return SoundFrom(so_far, before).size() >= fileSamples + 4410; }));
        const Samples heard = SoundFrom(card.Samples(), before);
        const auto firstSilent = std::find(heard.begin(), heard.end(), std::int16_t{0});
        EXPECT_EQ(firstSilent - heard.begin(), static_cast<std::ptrdiff_t>(fileSamples)) << "silence inside the file";
        EXPECT_TRUE(std::all_of(firstSilent, heard.end(), [](std::int16_t s) { return s == 0; })) << "sound after its end";
    }
}

// The tone and a file at once on a card that takes one stream: both are heard, mixed.
TEST_F(SdlFallbackTest, AFileSoundsOverThePlayingTone) {
    const testsupport::TempFolder folder("sdl_fallback");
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

class SdlFileKindTest : public SdlFallbackTest, public ::testing::WithParamInterface<FileKind> {};

// Converted on the way to the card: heard to its last frame, with no silence inside, its
// front pair (or its one channel, on both sides) at most 6 dB down.
TEST_P(SdlFileKindTest, IsHeardWholeAtItsLevel) {
    const testsupport::TempFolder folder("sdl_file_kinds");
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

INSTANTIATE_TEST_SUITE_P(Kinds, SdlFileKindTest,
                         ::testing::Values(FileKind{"MonoAt8000", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1},
                                           FileKind{"SixChannelFloatAt48000", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 48000, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
