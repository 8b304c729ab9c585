#pragma once

#include <SDL.h>

#include <string>

namespace output {

// The calls of SDL2's that the program makes.
#define TONEGEN_SDL_CALLS(CALL)                                                                                     \
    CALL(SDL_SetHint)                                                                                               \
    CALL(SDL_InitSubSystem)                                                                                         \
    CALL(SDL_QuitSubSystem)                                                                                         \
    CALL(SDL_GetError)                                                                                              \
    CALL(SDL_OpenAudioDevice)                                                                                       \
    CALL(SDL_PauseAudioDevice)                                                                                      \
    CALL(SDL_CloseAudioDevice)                                                                                      \
    CALL(SDL_GetAudioDeviceStatus)                                                                                  \
    CALL(SDL_LockAudioDevice)                                                                                       \
    CALL(SDL_UnlockAudioDevice)                                                                                     \
    CALL(SDL_NewAudioStream)                                                                                        \
    CALL(SDL_AudioStreamPut)                                                                                        \
    CALL(SDL_AudioStreamGet)                                                                                        \
    CALL(SDL_AudioStreamAvailable)                                                                                  \
    CALL(SDL_AudioStreamFlush)                                                                                      \
    CALL(SDL_FreeAudioStream)

// SDL2, loaded at the first need where no sound server answers: a program that plays through
// a server never maps it, nor the many libraries it brings. alsa-lib, which SDL's ALSA driver
// loads, is loaded first, with its own error printing off: the program says why in one line.
struct SdlLibrary {
    // Loaded once and kept for the rest of the run; null, with the reason in `why`, when SDL2
    // is not there.
    static const SdlLibrary* Load(std::string& why);

#define TONEGEN_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    TONEGEN_SDL_CALLS(TONEGEN_SDL_MEMBER)
#undef TONEGEN_SDL_MEMBER
};

}  // namespace output
