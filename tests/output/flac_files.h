// FLAC files made by the player tests, whole or damaged as files met in use are.
#pragma once

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/output/sound_files.h"
#include "tests/support/pulse_capture.h"
#include "tests/support/temp_folder.h"

namespace testsupport {

inline constexpr std::size_t FlacSamples = CaptureRate;  // a second, mono
inline constexpr std::uint32_t FlacLastBlockFlag = 0x80;
inline constexpr std::size_t FlacBlockHeaderBytes = 4;
inline constexpr std::size_t FlacMarkerBytes = 4;  // "fLaC"
inline constexpr std::size_t IntoTheFirstFrame = 10;  // bytes past its start: its sample data

// A 16-bit square wave of a second, as loud as `Square(swing)`.
inline std::vector<std::int16_t> Square16(std::size_t swing) {
    std::vector<std::int16_t> samples(FlacSamples);
    const auto level = static_cast<std::int16_t>(swing * 256);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = i % SquarePeriod < SquarePeriod / 2 ? level : static_cast<std::int16_t>(-level);
    }
    return samples;
}

// 16-bit mono FLAC at 22,050 Hz, as libsndfile writes it.
inline std::string Flac(const std::vector<std::int16_t>& samples) {
    const TempFolder folder("flac_files");
    const std::filesystem::path path = folder / "made.flac";
    SF_INFO info{};
    info.samplerate = CaptureRate;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    if (SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info)) {
        sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(file);
    }
    std::ifstream in(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where the first audio frame starts: after the marker and the metadata blocks.
inline std::size_t FirstFrame(const std::string& flac) {
    std::size_t at = FlacMarkerBytes;
    for (bool last = false; !last && at + FlacBlockHeaderBytes <= flac.size();) {
        const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(flac[at + i])); };
        last = (byte(0) & FlacLastBlockFlag) != 0;
        at += FlacBlockHeaderBytes + (byte(1) << 16 | byte(2) << 8 | byte(3));
    }
    return at;
}

// A valid header, promising frames, and no frames.
inline std::string FlacHeaderOnly(const std::vector<std::int16_t>& samples) {
    const std::string flac = Flac(samples);
    return flac.substr(0, FirstFrame(flac));
}

// The first frame garbled: the rest plays, but the file cannot seek back to its start.
inline std::string FlacWithDamagedFirstFrame(const std::vector<std::int16_t>& samples) {
    std::string flac = Flac(samples);
    flac[FirstFrame(flac) + IntoTheFirstFrame] ^= '\xff';
    return flac;
}

}  // namespace testsupport
