// Users' own sound files, of the kinds libsndfile reads that users have most (WAV, WAVE
// extensible, FLAC, MP3, Ogg Vorbis), as the file tests write them: one pass
// is 660 Hz on the left, 990 Hz on the right, 0.8 s at -12 dBFS, then 0.2 s of silence.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace filekinds {

// Makes the sound files for parameterised tests: a table lists the kinds, and WriteFile
// synthesises one pass of a kind and has libsndfile encode it. The constants describe the signal
// written, so a test can compare what it hears with the same numbers.
inline constexpr double LeftHz = 660;
inline constexpr double RightHz = 990;
// A fraction of full scale 1.0: 10^(-12/20) is about 0.2512.
inline constexpr double Level = 0.2512;  // -12 dBFS
inline constexpr double SoundSeconds = 0.8;
inline constexpr double PassSeconds = 1.0;

struct Kind {
    const char* name;
    int format;
    int rate;
    int channels;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Kind.
inline void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

inline constexpr Kind AllKinds[] = {
    {"Pcm16At44100", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2},
    {"Float32At48000", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2},
    {"Float64At22050", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 22050, 2},
    {"Unsigned8At22050", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 22050, 2},
    {"Pcm16At8000", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 2},
    {"MonoPcm16At11025", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 11025, 1},
    {"Flac24At96000", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 96000, 2},
    {"SixChannelsAt48000", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 48000, 6},
    // Lossy, encoded by libsndfile itself (LAME, libvorbis). MP3 decodes to its exact length;
    // Vorbis rings on for 2 ms after the sound's cut, which at its other rates reads as a jump
    // of the wave's phase in the file itself, whatever plays it.
    {"Mp3At44100", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2},
    {"VorbisAt48000", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 2},
};

// The name's ending a user's file of `format` has.
inline const char* Suffix(int format) {
    switch (format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_FLAC: return ".flac";
        case SF_FORMAT_MPEG: return ".mp3";
        case SF_FORMAT_OGG: return ".ogg";
        default: return ".wav";
    }
}

// The test's name for a kind.
inline std::string KindName(const ::testing::TestParamInfo<Kind>& info) { return info.param.name; }

// One pass of `kind` in `folder`, named after the kind.
inline std::filesystem::path WriteFile(const std::filesystem::path& folder, const Kind& kind) {
    const std::filesystem::path path = folder / (std::string(kind.name) + Suffix(kind.format));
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

}  // namespace filekinds
