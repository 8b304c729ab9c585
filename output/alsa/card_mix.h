#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/tone.h"
#include "output/alsa/sound_ring.h"
#include "output/loop_playback.h"

namespace output {

// What the card plays: the tone's loop with the sound files' ring mixed in. Belongs to the
// card's owner and is touched only under its lock.
struct CardMix {
    static constexpr std::size_t FilesFrames = engine::SampleRate;  // a second ahead, as the server holds
    LoopPlayback tone;
    SoundRing files{FilesFrames};

    // Something is there to be heard.
    bool Sounds() const;
    // The next `frames` stereo frames. Real-time safe: no allocation, no waiting.
    void Fill(std::int16_t* out, std::size_t frames);
};

}  // namespace output
