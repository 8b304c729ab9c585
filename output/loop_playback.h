#pragma once

#include <cstddef>
#include <cstdint>

#include "output/audio_backend.h"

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

inline constexpr std::size_t StereoFrameBytes = 2;

// The buffer's loop count when it is marked as one loop, else a single pass.
LoopPlayback PlaybackOf(const LoopBuffer& buffer, std::uint16_t channels);

bool Finished(const LoopPlayback& playback);

// Copies the next stereo frames of the loop into `out` (`bytes` is a whole number of
// frames) and returns how many bytes it filled: fewer once the loops have run out.
// Real-time safe: no allocation, no waiting.
std::size_t CopyStereoFromLoop(LoopPlayback& playback, std::uint8_t* out, std::size_t bytes);

// The same, with `silence` after the last loop.
void FillStereoFromLoop(LoopPlayback& playback, std::uint8_t* out, std::size_t bytes, std::uint8_t silence);

}  // namespace output
