// What the card tests share: no sound server, the card made of alsa-lib's plugins, and the
// samples the card is handed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include <sndfile.h>

#include "output/sound_system.h"
#include "tests/output/tone_devices.h"
#include "tests/support/alsa_file_sink.h"
#include "tests/support/scoped_env.h"
#include "tests/support/sound_bytes.h"
#include "tests/support/temp_folder.h"

namespace cardrig {

using Samples = std::vector<std::int16_t>;
using testsupport::AlsaFileSink;

// Each 8-bit sample x as the card is handed it.
inline Samples AsCardSamples(const testsupport::Bytes& bytes) {
    Samples samples;
    for (std::uint8_t b : bytes) {
        samples.push_back(static_cast<std::int16_t>((b - 128) * 256));
    }
    return samples;
}

// From the first sound on.
inline Samples SoundFrom(const Samples& samples, std::size_t from = 0) {
    const auto first = std::find_if(samples.begin() + static_cast<std::ptrdiff_t>(from), samples.end(),
                                    [](std::int16_t s) { return s != 0; });
    return Samples(first, samples.end());
}

// How many of `expected` come first in `heard`, the same.
inline std::ptrdiff_t SameFor(const Samples& expected, const Samples& heard) {
    return std::mismatch(expected.begin(), expected.end(), heard.begin(), heard.end()).first - expected.begin();
}

// The square wave of SquareFile, sample by sample.
inline std::int16_t SquareSample(std::size_t i) { return i % 50 < 25 ? 8192 : -8192; }
inline constexpr std::size_t SquareFrames = AlsaFileSink::Rate / 4;

// A quarter second of a square wave at a quarter of full scale, 16-bit mono at the card's rate.
inline std::filesystem::path SquareFile(const testsupport::TempFolder& folder) {
    const std::filesystem::path path = folder / "square.wav";
    SF_INFO info{};
    info.samplerate = AlsaFileSink::Rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    std::vector<short> samples(SquareFrames);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = SquareSample(i);
    }
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    return path;
}

// The card, made before the sound system and let go after it.
template <AlsaFileSink::Clients clients = AlsaFileSink::Clients::Many>
struct WithCard {
    AlsaFileSink card{clients};
};

// The program's sound system with no server to reach, and its tone listened to.
class Refused {
public:
    const testsupport::ScopedEnv noServer{"PULSE_SERVER", "unix:/nonexistent/pulse/native"};
    const testsupport::ScopedEnv noPipeWire{"PIPEWIRE_REMOTE", "tonegen-no-such-remote"};
    output::SoundSystem sound;
    tonedevices::NewsLog news;  // outlives the tone
    const std::unique_ptr<output::ToneDevice> tone = Listened(sound.Tone(), news);

    static std::unique_ptr<output::ToneDevice> Listened(std::unique_ptr<output::ToneDevice> made,
                                                        tonedevices::NewsLog& news) {
        made->Listen(&news);
        return made;
    }
};

}  // namespace cardrig
