// Sound files made by the player tests, and how the test server's sink hears them.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "output/files/wav_header.h"
#include "tests/support/pulse_capture.h"
#include "tests/support/sound_bytes.h"

namespace testsupport {

inline constexpr std::size_t FileSamples = 5500;  // a quarter second
inline constexpr std::size_t SquarePeriod = 50;   // samples
inline constexpr std::size_t QuietSwing = 40;
inline constexpr std::size_t LoudSwing = 90;
inline constexpr std::size_t EndedAfterSilence = CaptureBytesPerSecond;
// A converting path may be off by one now and then; the swings differ by far more.
inline constexpr int LevelStep = 10;

// A square wave, so each file's samples are easy to tell apart and never silent.
inline Bytes Square(std::size_t swing) {
    Bytes samples(FileSamples);
    for (std::size_t i = 0; i < FileSamples; ++i) {
        samples[i] = static_cast<std::uint8_t>(i % SquarePeriod < SquarePeriod / 2 ? Silence + swing : Silence - swing);
    }
    return samples;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The header of a PCM WAV at the capture rate claiming `dataBytes` of samples.
inline std::string WavHeader(std::uint32_t dataBytes, std::uint16_t channels = 1, std::uint16_t bitsPerSample = 8) {
    const auto header = output::WavHeader({static_cast<std::uint32_t>(CaptureRate), channels, bitsPerSample}, dataBytes);
    return std::string(header.begin(), header.end());
}

// 8-bit mono at 22,050 Hz.
inline std::string Wav(const Bytes& samples) {
    return WavHeader(static_cast<std::uint32_t>(samples.size())) + std::string(samples.begin(), samples.end());
}

// The sound as coarse levels, so files and their order can be compared exactly; silence
// inside it stays, at the level of silence.
inline Bytes Levels(const Bytes& recording) {
    Bytes levels;
    for (std::uint8_t b : Sound(recording)) {
        levels.push_back(static_cast<std::uint8_t>(Silence + std::lround((b - Silence) / double(LevelStep))));
    }
    return levels;
}

// What the sink records of a mono file, as levels.
inline Bytes HeardLevels(const Bytes& samples) { return Levels(AsHeard(samples, 1)); }

inline bool Ended(const Bytes& recording) {
    return SoundEnd(recording) > 0 && TrailingSilence(recording) >= EndedAfterSilence;
}

}  // namespace testsupport
