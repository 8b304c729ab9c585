#pragma once

#include <memory>

#include "output/audio_backend.h"

namespace output {

// The tone's device through SDL2: device number 0 is the desktop's default output.
class SdlAudioBackend final : public AudioBackend {
public:
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    bool Open(std::uint32_t deviceNumber, const WaveFormat& format) override;
    bool Write(const LoopBuffer& buffer) override;
    void Reset() override;
    void Close() override;

private:
    struct Device;
    std::unique_ptr<Device> device_;
};

}  // namespace output
