/*
 * Ties SDL's audio subsystem to an object's lifetime, quitting it only if it started.
 */
#include "output/sdl_audio_subsystem.h"

#include <SDL.h>

namespace output {

SdlAudioSubsystem::SdlAudioSubsystem() : ready_(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {}

SdlAudioSubsystem::~SdlAudioSubsystem() {
    if (ready_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

}  // namespace output
