#include "output/loop_playback.h"

#include <algorithm>
#include <cstring>

namespace output {

LoopPlayback PlaybackOf(const LoopBuffer& buffer, std::uint16_t channels) {
    const std::uint32_t loopFlags = LoopBegin | LoopEnd;
    LoopPlayback playback;
    playback.data = buffer.data;
    playback.length = buffer.length;
    playback.loopsLeft = (buffer.flags & loopFlags) == loopFlags ? buffer.loops : 1;
    playback.channels = channels;
    return playback;
}

bool Finished(const LoopPlayback& playback) {
    return playback.data == nullptr || playback.length == 0 || playback.loopsLeft == 0;
}

namespace {

// Each mono sample becomes a frame with it on both sides.
void Widen(const std::uint8_t* mono, std::uint8_t* stereo, std::size_t samples) {
    for (std::size_t i = 0; i < samples; ++i) {
        stereo[2 * i] = mono[i];
        stereo[2 * i + 1] = mono[i];
    }
}

}  // namespace

std::size_t CopyStereoFromLoop(LoopPlayback& playback, std::uint8_t* out, std::size_t bytes) {
    const std::size_t outPerIn = playback.channels == 1 ? StereoFrameBytes : 1;
    std::size_t filled = 0;
    while (filled < bytes && !Finished(playback)) {
        const std::size_t chunk = std::min<std::size_t>((bytes - filled) / outPerIn, playback.length - playback.position);
        if (chunk == 0) {
            break;
        }
        const std::uint8_t* from = playback.data + playback.position;
        if (outPerIn == 1) {
            std::memcpy(out + filled, from, chunk);
        } else {
            Widen(from, out + filled, chunk);
        }
        filled += chunk * outPerIn;
        playback.position += static_cast<std::uint32_t>(chunk);
        if (playback.position == playback.length) {
            playback.position = 0;
            --playback.loopsLeft;
        }
    }
    return filled;
}

void FillStereoFromLoop(LoopPlayback& playback, std::uint8_t* out, std::size_t bytes, std::uint8_t silence) {
    const std::size_t filled = CopyStereoFromLoop(playback, out, bytes);
    std::memset(out + filled, silence, bytes - filled);
}

}  // namespace output
