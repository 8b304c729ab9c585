#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "output/audio_backend.h"
#include "output/loop_playback.h"

namespace output {

// One open SDL playback device, the desktop's default output in stereo, that loops a
// buffer and otherwise plays silence. It runs from the open to its destruction;
// closing blocks for a few device buffers.
class SdlAudioDevice {
public:
    // nullptr when SDL cannot open it; SDL_GetError() says why.
    static std::unique_ptr<SdlAudioDevice> Open(std::uint32_t deviceNumber, const WaveFormat& format);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool Plays(std::uint32_t deviceNumber) const;
    // False once SDL has lost the device, e.g. when the sound server went away.
    bool Alive() const;

    // Takes effect at the next callback; the buffer, of samples in `channels`
    // channels, is read until Silence.
    void Play(const LoopBuffer& buffer, std::uint16_t channels);
    // After this returns the callback never reads the buffer again.
    void Silence();

private:
    explicit SdlAudioDevice(std::uint32_t deviceNumber);
    static void SDLCALL Fill(void* self, Uint8* stream, int bytes);

    const std::uint32_t deviceNumber_;
    SDL_AudioDeviceID id_ = 0;
    LoopPlayback playback_;  // shared with the callback, under SDL_LockAudioDevice
};

}  // namespace output
