#pragma once

#include <cstddef>
#include <cstdint>

#include "output/wave_format.h"

namespace output {

// Where a device is in the looping buffer. Belongs to the device and is changed only
// under its lock.
struct LoopPlayback {
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    std::uint32_t position = 0;
    std::uint32_t loopsLeft = 0;
    std::uint16_t channels = 2;  // of the buffer; a mono buffer is heard on both sides
};

// The buffer's loop count when it is marked as one loop, else a single pass.
LoopPlayback PlaybackOf(const LoopBuffer& buffer, std::uint16_t channels);

bool Finished(const LoopPlayback& playback);

// Copies the next stereo frames of the loop into `out` as signed 16-bit samples, each byte
// x as (x - 128) * 256: exact, and a server that fills an empty queue with zeros fills it
// with silence. `samples` is a whole number of frames; returns how many samples it filled,
// fewer once the loops have run out. Real-time safe: no allocation, no waiting.
std::size_t CopyStereoS16FromLoop(LoopPlayback& playback, std::int16_t* out, std::size_t samples);

// The same, with silence after the last loop.
void FillStereoS16FromLoop(LoopPlayback& playback, std::int16_t* out, std::size_t samples);

}  // namespace output
