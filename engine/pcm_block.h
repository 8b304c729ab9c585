#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/tone.h"

namespace engine {

// Room for ten seconds of 8-bit stereo.
inline constexpr std::size_t PcmBlockBytes = static_cast<std::size_t>(RepeatCount) * SampleRate * 2;
// What the device loops: ten seconds of mono, or the first five of stereo.
inline constexpr std::size_t PlayedBytes = static_cast<std::size_t>(RepeatCount) * SampleRate;

static_assert(PcmBlockBytes == 441000);
static_assert(PlayedBytes == 220500);

// Packs one second of both tables as unsigned 8-bit PCM and repeats it to fill
// RepeatCount seconds: 441,000 bytes in stereo, 220,500 in mono. Writes nothing else.
void BuildPcmBlock(OutputMode mode, const SampleTable& channel1, const SampleTable& channel2,
                   std::uint8_t* block);

}  // namespace engine
