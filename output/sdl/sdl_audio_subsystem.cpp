#include "output/sdl/sdl_audio_subsystem.h"

#include <SDL.h>

namespace output {

SdlAudioSubsystem::SdlAudioSubsystem() {
    // Audio brings up SDL's events, which would otherwise turn SIGINT and SIGTERM into
    // quit events that nobody reads: the program could no longer be interrupted.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ready_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

SdlAudioSubsystem::~SdlAudioSubsystem() {
    if (ready_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

}  // namespace output
