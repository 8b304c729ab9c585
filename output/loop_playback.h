#pragma once

#include <cstddef>
#include <cstdint>

#include "output/audio_backend.h"

namespace output {

// Where the device callback is in the looping buffer. Belongs to the device and is
// changed only under its lock.
struct LoopPlayback {
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    std::uint32_t position = 0;
    std::uint32_t loopsLeft = 0;
};

// The buffer's loop count when it is marked as one loop, else a single pass.
LoopPlayback PlaybackOf(const LoopBuffer& buffer);

// Fills `out` with the next `bytes` of the loop, then with `silence` once the loops
// have run out. Real-time safe: no allocation, no waiting.
void FillFromLoop(LoopPlayback& playback, std::uint8_t* out, std::size_t bytes, std::uint8_t silence);

}  // namespace output
