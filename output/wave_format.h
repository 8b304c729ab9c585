#pragma once

#include <cstdint>

#include "engine/tone.h"

namespace output {

// The wave format record, field for field.
struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;

    friend bool operator==(const WaveFormat&, const WaveFormat&) = default;
};

inline constexpr std::uint16_t PcmFormatTag = 1;

// 8-bit PCM at the engine's rate: one channel for mono, two for stereo.
WaveFormat FormatFor(engine::OutputMode mode);

// What every device plays: 8-bit PCM in one or two channels.
bool Playable(const WaveFormat& format);

inline constexpr std::uint32_t LoopBegin = 4;
inline constexpr std::uint32_t LoopEnd = 8;

// One buffer handed to the device: `length` bytes from `data`, played `loops` times.
struct LoopBuffer {
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    std::uint32_t flags = 0;
    std::uint32_t loops = 0;
};

}  // namespace output
