#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace output {

// An SDL playback device in the player's format, fed by queueing sound; it plays
// silence whenever its queue runs dry. Opened for a play and closed once nothing
// sounds, so an idle program holds no stream on the sound server.
class QueuedDevice {
public:
    // Null when it cannot open; SDL_GetError() says why.
    static std::unique_ptr<QueuedDevice> Open();
    // Stalls the caller for about two device buffers (SDL lets the last sound drain):
    // destroy it off the user-interface thread.
    ~QueuedDevice();
    QueuedDevice(const QueuedDevice&) = delete;
    QueuedDevice& operator=(const QueuedDevice&) = delete;

    std::size_t Queued() const;
    void Queue(const std::uint8_t* sound, std::size_t bytes);
    // Silent from the next device buffer on.
    void Clear();
    void Start();
    // True once the sound server has gone away under it.
    bool Lost() const;

private:
    explicit QueuedDevice(SDL_AudioDeviceID id) : id_(id) {}

    SDL_AudioDeviceID id_;
};

}  // namespace output
