#include "output/sdl/sdl_audio_backend.h"

#include <cstdio>
#include <optional>

#include "output/sdl/sdl_audio_device.h"
#include "output/sdl/sdl_audio_subsystem.h"

namespace output {

namespace {

void ReportFailure(const char* what, const char* reason) {
    std::fprintf(stderr, "tone output: %s: %s\n", what, reason);
}

}  // namespace

// The SDL device outlives a Close while the next Open asks for the same device:
// closing an SDL device stalls the caller for a few buffers, and a restart closes and
// reopens at every step of a scroll-bar drag. From outside it is closed. Mono and
// stereo play on the same stereo device.
// The calling thread's alone; what the audio callback shares lives in SdlAudioDevice.
struct SdlAudioBackend::Device {
    std::optional<SdlAudioSubsystem> audio;  // first in, last out
    std::unique_ptr<SdlAudioDevice> sdl;
    bool open = false;
    std::uint16_t channels = 2;  // of the format last opened

    bool StartAudio();
    bool OpenSdlDevice(std::uint32_t deviceNumber, const WaveFormat& format);
};

bool SdlAudioBackend::Device::StartAudio() {
    if (!audio || !audio->Ready()) {
        // Tried again at each open: the sound server may have come up since.
        audio.reset();
        audio.emplace();
    }
    return audio->Ready();
}

bool SdlAudioBackend::Device::OpenSdlDevice(std::uint32_t deviceNumber, const WaveFormat& format) {
    if (sdl && sdl->Plays(deviceNumber) && sdl->Alive()) {
        return true;
    }
    // Closed before the new one opens: some drivers allow only one device at a time.
    sdl.reset();
    sdl = SdlAudioDevice::Open(deviceNumber, format);
    return sdl != nullptr;
}

SdlAudioBackend::SdlAudioBackend() : device_(std::make_unique<Device>()) {}

SdlAudioBackend::~SdlAudioBackend() = default;

bool SdlAudioBackend::Open(std::uint32_t deviceNumber, const WaveFormat& format) {
    // A device lost with its server no longer counts as open.
    if (device_->open && device_->sdl && device_->sdl->Alive()) {
        ReportFailure("cannot open the audio device", "it is already open");
        return false;
    }
    if (!Playable(format)) {
        ReportFailure("cannot open the audio device", "only 8-bit PCM in one or two channels is supported");
        return false;
    }
    if (!device_->StartAudio()) {
        ReportFailure("cannot start SDL audio", SDL_GetError());
        return false;
    }
    if (!device_->OpenSdlDevice(deviceNumber, format)) {
        ReportFailure("cannot open the audio device", SDL_GetError());
        return false;
    }
    device_->open = true;
    device_->channels = format.channels;
    return true;
}

bool SdlAudioBackend::Write(const LoopBuffer& buffer) {
    if (!device_->open || buffer.data == nullptr || buffer.length == 0) {
        ReportFailure("cannot play", "no open device or no data");
        return false;
    }
    device_->sdl->Play(buffer, device_->channels);
    return true;
}

void SdlAudioBackend::Reset() {
    if (device_->sdl) {
        device_->sdl->Silence();
    }
}

void SdlAudioBackend::Close() {
    if (device_->sdl) {
        device_->sdl->Silence();
    }
    device_->open = false;
}

}  // namespace output
