#include "output/files/queued_device.h"

#include "output/files/sound_file.h"
#include "output/stream_identity.h"

namespace output {

namespace {

// About 46 ms at 22,050 Hz: a stop is heard that soon.
constexpr Uint16 DeviceBufferFrames = 1024;

}  // namespace

std::unique_ptr<QueuedDevice> QueuedDevice::Open() {
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, StreamAppName);
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, SoundFileStreamName);
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, StreamMediaRole);
    SDL_AudioSpec wanted{};
    wanted.freq = PlayerRate;
    wanted.format = PlayerFormat;
    wanted.channels = PlayerChannels;
    wanted.samples = DeviceBufferFrames;
    // No callback: sound is queued. No changes allowed: SDL converts wherever the output differs.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (id == 0) {
        return nullptr;
    }
    return std::unique_ptr<QueuedDevice>(new QueuedDevice(id));
}

QueuedDevice::~QueuedDevice() { SDL_CloseAudioDevice(id_); }

std::size_t QueuedDevice::Queued() const { return SDL_GetQueuedAudioSize(id_); }

void QueuedDevice::Queue(const std::uint8_t* sound, std::size_t bytes) {
    SDL_QueueAudio(id_, sound, static_cast<Uint32>(bytes));
}

void QueuedDevice::Clear() { SDL_ClearQueuedAudio(id_); }

void QueuedDevice::Start() { SDL_PauseAudioDevice(id_, 0); }

bool QueuedDevice::Lost() const { return SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_STOPPED; }

}  // namespace output
