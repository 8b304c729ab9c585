#include "output/sdl/sdl_audio_device.h"


namespace output {

namespace {

// About 23 ms at 22,050 Hz. Small, because closing a device waits for about two of
// these and a new tone is heard one buffer after its write.
constexpr Uint16 DeviceBufferFrames = 512;

// Every buffer is played as stereo frames, a mono one on both sides, so a change of
// mode never has to close the device (closing stalls the caller for a few buffers).
constexpr Uint8 DeviceChannels = 2;

}  // namespace

SdlAudioDevice::SdlAudioDevice(std::uint32_t deviceNumber) : deviceNumber_(deviceNumber) {}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::uint32_t deviceNumber, const WaveFormat& format) {
    if (deviceNumber != FirstDevice) {
        SDL_SetError("there is no playback device number %u", static_cast<unsigned>(deviceNumber));
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(deviceNumber));
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(format.samplesPerSec);
    // Signed, so that a server filling a late device buffer with zeros fills it with silence.
    wanted.format = AUDIO_S16SYS;
    wanted.channels = DeviceChannels;
    wanted.samples = DeviceBufferFrames;
    wanted.callback = &SdlAudioDevice::Fill;
    wanted.userdata = device.get();
    // The desktop's default output, so the tone follows the output chosen in the sound
    // settings. No changes allowed: SDL converts wherever the hardware differs.
    device->id_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device->id_ == 0) {
        return nullptr;
    }
    // Runs from now on, silent until a buffer is played: a write is heard at the next callback.
    SDL_PauseAudioDevice(device->id_, 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (id_ != 0) {
        SDL_CloseAudioDevice(id_);
    }
}

bool SdlAudioDevice::Plays(std::uint32_t deviceNumber) const { return deviceNumber == deviceNumber_; }

bool SdlAudioDevice::Alive() const {
    return SDL_GetAudioDeviceStatus(id_) != SDL_AUDIO_STOPPED;
}

void SdlAudioDevice::Play(const LoopBuffer& buffer, std::uint16_t channels) {
    const LoopPlayback playback = PlaybackOf(buffer, channels);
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
    FillStereoS16FromLoop(device->playback_, reinterpret_cast<std::int16_t*>(stream),
                          static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
}

}  // namespace output
