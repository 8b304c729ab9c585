/*
 * Turns a looping buffer of unsigned 8-bit samples into signed 16-bit stereo, one request at a
 * time. PlaybackOf sets the starting state; each copy moves the position and loop count on, so the
 * next carries on where it stopped.
 */
#include "output/loop_playback.h"

#include <algorithm>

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

// 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
std::int16_t AsSigned16(std::uint8_t sample) { return static_cast<std::int16_t>((sample - 128) * 256); }

}  // namespace

// A mono sample is heard on both sides.
std::size_t CopyStereoS16FromLoop(LoopPlayback& playback, std::int16_t* out, std::size_t samples) {
    const std::size_t outPerIn = playback.channels == 1 ? 2 : 1;
    std::size_t filled = 0;
    while (filled < samples && !Finished(playback)) {
        // Input bytes up to the end of the request or of this pass. A mono buffer of 3 bytes and 2
        // loops, asked for 8 samples, gives 3 bytes, then 1, and stays at position 1 with one loop
        // left.
        const std::size_t chunk = std::min<std::size_t>((samples - filled) / outPerIn, playback.length - playback.position);
        // A mono byte needs room for two samples; with one left, the loop would otherwise never
        // end.
        if (chunk == 0) {
            break;
        }
        const std::uint8_t* from = playback.data + playback.position;
        std::int16_t* to = out + filled;
        for (std::size_t i = 0; i < chunk; ++i) {
            for (std::size_t side = 0; side < outPerIn; ++side) {
                to[i * outPerIn + side] = AsSigned16(from[i]);
            }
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

void FillStereoS16FromLoop(LoopPlayback& playback, std::int16_t* out, std::size_t samples) {
    const std::size_t filled = CopyStereoS16FromLoop(playback, out, samples);
    std::fill(out + filled, out + samples, std::int16_t{0});
}

}  // namespace output
