#pragma once

#include <memory>

#include "output/audio_backend.h"

namespace output {

// The first of its two devices that opens; until it is closed every call goes to it.
class FallbackBackend final : public AudioBackend {
public:
    FallbackBackend(std::unique_ptr<AudioBackend> preferred, std::unique_ptr<AudioBackend> fallback);

    bool Open(std::uint32_t deviceNumber, const WaveFormat& format) override;
    bool Write(const LoopBuffer& buffer) override;
    void Reset() override;
    void Close() override;

private:
    std::unique_ptr<AudioBackend> preferred_;
    std::unique_ptr<AudioBackend> fallback_;
    AudioBackend* open_ = nullptr;
};

}  // namespace output
