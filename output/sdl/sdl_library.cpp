/*
 * Finds SDL2 at run time and fills a table of pointers to its functions. Load runs the search
 * once, however many callers there are, and gives each the same table or the same reason. alsa-lib
 * is silenced before SDL is opened, because SDL's ALSA driver may use it from then on.
 */
#include "output/sdl/sdl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace output {

namespace {

constexpr const char* SdlSoname = "libSDL2-2.0.so.0";
constexpr const char* AlsaSoname = "libasound.so.2";

// alsa-lib's snd_lib_error_set_handler and the handler it takes.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// Global, so that SDL's own load of alsa-lib finds this one, handler and all; where there is
// no alsa-lib, SDL has no ALSA driver either.
void SilenceAlsa() {
    // The handle is never closed, so the library and the handler set in it stay for the run.
    if (void* alsa = dlopen(AlsaSoname, RTLD_NOW | RTLD_GLOBAL)) {
        if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
            set(&QuietAlsa);
        }
    }
}

const SdlLibrary* Loaded(std::string& why) {
    SilenceAlsa();
    void* sdl = dlopen(SdlSoname, RTLD_NOW | RTLD_LOCAL);
    if (sdl == nullptr) {
        why = dlerror();
        return nullptr;
    }
    static SdlLibrary library;
#define TONEGEN_SDL_RESOLVE(name)                                                     \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(sdl, #name));       \
    if (library.name == nullptr) {                                                    \
        why = std::string(SdlSoname) + " lacks " #name;                               \
        return nullptr;                                                               \
    }
    // One missing function fails the whole load, so a caller given a table need not check its
    // pointers.
    TONEGEN_SDL_CALLS(TONEGEN_SDL_RESOLVE)
#undef TONEGEN_SDL_RESOLVE
    return &library;
}

}  // namespace

const SdlLibrary* SdlLibrary::Load(std::string& why) {
    static std::once_flag once;
    static const SdlLibrary* library = nullptr;
    static std::string failure;
    // A failure is kept too: later calls do not try again.
    std::call_once(once, [] { library = Loaded(failure); });
    why = failure;
    return library;
}

}  // namespace output
