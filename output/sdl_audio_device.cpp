#include "output/sdl_audio_device.h"

#include <string>

namespace output {

namespace {

// About 23 ms at 22,050 Hz. Small, because closing a device waits for about two of
// these and a new tone is heard one buffer after its write.
constexpr Uint16 DeviceBufferFrames = 512;

// SDL's name for a device number; empty for the driver's default device, which SDL
// offers when it lists none.
bool DeviceName(std::uint32_t deviceNumber, std::string& name) {
    const int listed = SDL_GetNumAudioDevices(0);
    if (listed <= 0 && deviceNumber == 0) {
        name.clear();
        return true;
    }
    if (listed < 0 || deviceNumber >= static_cast<std::uint32_t>(listed)) {
        SDL_SetError("there is no playback device number %u", static_cast<unsigned>(deviceNumber));
        return false;
    }
    const char* listedName = SDL_GetAudioDeviceName(static_cast<int>(deviceNumber), 0);
    if (listedName == nullptr) {
        return false;
    }
    name = listedName;
    return true;
}

}  // namespace

SdlAudioDevice::SdlAudioDevice(std::uint32_t deviceNumber, const WaveFormat& format)
    : deviceNumber_(deviceNumber), format_(format) {}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::uint32_t deviceNumber, const WaveFormat& format) {
    std::string name;
    if (!DeviceName(deviceNumber, name)) {
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(deviceNumber, format));
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(format.samplesPerSec);
    wanted.format = AUDIO_U8;
    wanted.channels = static_cast<Uint8>(format.channels);
    wanted.samples = DeviceBufferFrames;
    wanted.callback = &SdlAudioDevice::Fill;
    wanted.userdata = device.get();
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts wherever the hardware differs.
    device->id_ = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 0, &wanted, &obtained, 0);
    if (device->id_ == 0) {
        return nullptr;
    }
    device->silence_ = obtained.silence;
    // Runs from now on, silent until a buffer is played: a write is heard at the next callback.
    SDL_PauseAudioDevice(device->id_, 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (id_ != 0) {
        SDL_CloseAudioDevice(id_);
    }
}

bool SdlAudioDevice::Plays(std::uint32_t deviceNumber, const WaveFormat& format) const {
    return deviceNumber == deviceNumber_ && format == format_;
}

bool SdlAudioDevice::Alive() const {
    return SDL_GetAudioDeviceStatus(id_) != SDL_AUDIO_STOPPED;
}

void SdlAudioDevice::Play(const LoopBuffer& buffer) {
    const LoopPlayback playback = PlaybackOf(buffer);
    SDL_LockAudioDevice(id_);
    playback_ = playback;
    SDL_UnlockAudioDevice(id_);
}

void SdlAudioDevice::Silence() {
    SDL_LockAudioDevice(id_);
    playback_ = LoopPlayback{};
    SDL_UnlockAudioDevice(id_);
}

void SDLCALL SdlAudioDevice::Fill(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    FillFromLoop(device->playback_, stream, static_cast<std::size_t>(bytes), device->silence_);
}

}  // namespace output
