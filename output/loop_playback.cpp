#include "output/loop_playback.h"

#include <algorithm>
#include <cstring>

namespace output {

LoopPlayback PlaybackOf(const LoopBuffer& buffer) {
    const std::uint32_t loopFlags = LoopBegin | LoopEnd;
    LoopPlayback playback;
    playback.data = buffer.data;
    playback.length = buffer.length;
    playback.loopsLeft = (buffer.flags & loopFlags) == loopFlags ? buffer.loops : 1;
    return playback;
}

void FillFromLoop(LoopPlayback& playback, std::uint8_t* out, std::size_t bytes, std::uint8_t silence) {
    while (bytes > 0 && playback.data != nullptr && playback.length > 0 && playback.loopsLeft > 0) {
        const std::size_t chunk = std::min<std::size_t>(bytes, playback.length - playback.position);
        std::memcpy(out, playback.data + playback.position, chunk);
        out += chunk;
        bytes -= chunk;
        playback.position += static_cast<std::uint32_t>(chunk);
        if (playback.position == playback.length) {
            playback.position = 0;
            --playback.loopsLeft;
        }
    }
    std::memset(out, silence, bytes);
}

}  // namespace output
