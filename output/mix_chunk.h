#pragma once

#include <SDL_mixer.h>

#include <memory>

namespace output {

struct MixChunkFree {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};

// A loaded sound; free it only once no channel plays it.
using MixChunk = std::unique_ptr<Mix_Chunk, MixChunkFree>;

// A file can load and still hold no samples.
inline bool Audible(const MixChunk& chunk) { return chunk && chunk->alen > 0; }

}  // namespace output
