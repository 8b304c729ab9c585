#pragma once

#include <array>
#include <cstdint>

namespace output {

inline constexpr std::uint32_t WavHeaderBytes = 44;

struct PcmLayout {
    std::uint32_t sampleRate;  // samples per second
    std::uint16_t channels;
    std::uint16_t bitsPerSample;
};

// The header of a plain PCM WAV file whose samples, `dataBytes` of them, follow it.
std::array<std::uint8_t, WavHeaderBytes> WavHeader(const PcmLayout& layout, std::uint32_t dataBytes);

}  // namespace output
