// No sound server: the program's own sound system refused by the server, playing through
// SDL's real ALSA driver into a card made of alsa-lib's file and null plugins.
#include <gtest/gtest.h>

#include <algorithm>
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
};

// ▶ and ❚❚ as the wave output makes them, the server refusing: the card gets the tone from its
// first byte, exactly, and is closed within moments of the stop, for another program to use.
TEST_F(SdlFallbackTest, TheToneIsExactFromItsFirstByteAndTheCardIsLetGoAfterTheStop) {
    const std::unique_ptr<output::AudioBackend> tone = sound.ToneDevice();
    for (OutputMode mode : {OutputMode::Stereo, OutputMode::Mono}) {
        SCOPED_TRACE(mode == OutputMode::Stereo ? "stereo" : "mono");
        const Bytes block = testsupport::NoisyBlock(engine::PcmBlockBytes, 21);
        const Samples expected = AsDeviceSamples(testsupport::AsHeard(tonedevices::Prefix(block, AlsaFileSink::Rate),
                                                                      tonedevices::ChannelsOf(mode)));
        const std::size_t before = card.Size();

        ASSERT_TRUE(tone->Open(output::FirstDevice, FormatFor(mode)));
        ASSERT_TRUE(tone->Write(tonedevices::LoopOf(block)));
        ASSERT_TRUE(card.WaitFor([&](const Samples& so_far) { return SoundFrom(so_far, before).size() >= expected.size(); }));
        EXPECT_TRUE(card.DeviceOpen());
        tone->Reset();
        tone->Close();

        const Samples heard = SoundFrom(card.Samples(), before);
        ASSERT_GE(heard.size(), expected.size());
        const auto differs = std::mismatch(expected.begin(), expected.end(), heard.begin());
        EXPECT_EQ(differs.first - expected.begin(), static_cast<std::ptrdiff_t>(expected.size()));
        EXPECT_TRUE(card.WaitUntilClosed()) << "the card stayed open after the stop";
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
// no silence inside it, its start least of all.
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
    const std::unique_ptr<output::AudioBackend> tone = sound.ToneDevice();
    const std::unique_ptr<output::SoundPlayer> player = sound.Player();
    const Bytes block(engine::PcmBlockBytes, 128 + 16);  // a steady level, so the file shows on it
    ASSERT_TRUE(tone->Open(output::FirstDevice, FormatFor(OutputMode::Stereo)));
    ASSERT_TRUE(tone->Write(tonedevices::LoopOf(block)));
    const std::size_t before = card.Size();
    player->PlayOnce(file.string());
    const std::int16_t toneLevel = 16 * 256;
    const auto mixed = [&](const Samples& so_far) {
        return std::count(so_far.begin() + static_cast<std::ptrdiff_t>(before), so_far.end(),
                          static_cast<std::int16_t>(toneLevel + 8192)) > 1000;
    };
    EXPECT_TRUE(card.WaitFor(mixed)) << "the file was not heard over the tone";
    tone->Reset();
    tone->Close();
}

}  // namespace
