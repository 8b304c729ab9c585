#pragma once

#include "output/audio_backend.h"

namespace output {

// The first of two devices that opens; until it is closed every call goes to it.
class FallbackBackend final : public AudioBackend {
public:
    FallbackBackend(AudioBackend& preferred, AudioBackend& fallback);

    bool Open(std::uint32_t deviceNumber, const WaveFormat& format) override;
    bool Write(const LoopBuffer& buffer) override;
    void Reset() override;
    void Close() override;

private:
    AudioBackend& preferred_;
    AudioBackend& fallback_;
    AudioBackend* open_ = nullptr;
};

}  // namespace output
