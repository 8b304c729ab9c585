// A pcm hook for alsa-lib that lets one client at a time open the pcm it is set on, as a card
// without dmix does: it holds a lock on the file its hook_args name (`lock`) while the pcm
// is open, and an open while someone else holds it is refused as busy.
#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

int LetGo(snd_pcm_hook_t* hook) {
    close(static_cast<int>(reinterpret_cast<std::intptr_t>(snd_pcm_hook_get_private(hook))));
    return 0;
}

}  // namespace

extern "C" int _snd_pcm_hook_one_client_install(snd_pcm_t* pcm, snd_config_t* args);

int _snd_pcm_hook_one_client_install(snd_pcm_t* pcm, snd_config_t* args) {
    const char* lock = nullptr;
    snd_config_iterator_t i, next;
    if (args == nullptr) {
        return -EINVAL;
    }
    snd_config_for_each(i, next, args) {
        snd_config_t* entry = snd_config_iterator_entry(i);
        const char* id = nullptr;
        if (snd_config_get_id(entry, &id) >= 0 && strcmp(id, "lock") == 0) {
            snd_config_get_string(entry, &lock);
        }
    }
    if (lock == nullptr) {
        return -EINVAL;
    }
    const int fd = open(lock, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return -errno;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) < 0) {
        close(fd);
        return -EBUSY;
    }
    snd_pcm_hook_t* hook = nullptr;
    const int added = snd_pcm_hook_add(&hook, pcm, SND_PCM_HOOK_TYPE_CLOSE, LetGo, reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)));
    if (added < 0) {
        close(fd);
    }
    return added;
}
extern "C" {
SND_DLSYM_BUILD_VERSION(_snd_pcm_hook_one_client_install, SND_PCM_DLSYM_VERSION);
}
