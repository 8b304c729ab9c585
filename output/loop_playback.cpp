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

std::uint8_t AsIs(std::uint8_t sample) { return sample; }

std::int16_t AsSigned16(std::uint8_t sample) { return static_cast<std::int16_t>((sample - 128) * 256); }

// Stereo samples from the loop through `convert`, a mono sample on both sides.
template <typename Sample, typename Convert>
std::size_t CopyFrames(LoopPlayback& playback, Sample* out, std::size_t samples, Convert convert) {
    const std::size_t outPerIn = playback.channels == 1 ? 2 : 1;
    std::size_t filled = 0;
    while (filled < samples && !Finished(playback)) {
        const std::size_t chunk = std::min<std::size_t>((samples - filled) / outPerIn, playback.length - playback.position);
        if (chunk == 0) {
            break;
        }
        const std::uint8_t* from = playback.data + playback.position;
        Sample* to = out + filled;
        for (std::size_t i = 0; i < chunk; ++i) {
            for (std::size_t side = 0; side < outPerIn; ++side) {
                to[i * outPerIn + side] = convert(from[i]);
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

}  // namespace

std::size_t CopyStereoFromLoop(LoopPlayback& playback, std::uint8_t* out, std::size_t bytes) {
    return CopyFrames(playback, out, bytes, AsIs);
}

std::size_t CopyStereoS16FromLoop(LoopPlayback& playback, std::int16_t* out, std::size_t samples) {
    return CopyFrames(playback, out, samples, AsSigned16);
}

void FillStereoFromLoop(LoopPlayback& playback, std::uint8_t* out, std::size_t bytes, std::uint8_t silence) {
    const std::size_t filled = CopyStereoFromLoop(playback, out, bytes);
    std::memset(out + filled, silence, bytes - filled);
}

}  // namespace output
