#pragma once

#include <memory>

#include "output/audio_backend.h"
#include "output/sdl/sdl_output.h"

namespace output {

// The tone through SDL, where no sound server answers: device number 0 is SDL's default
// output, shared with the sound files. Reset silences the tone at the next device buffer;
// Close lets go of the device, which closes half a second after nothing holds it.
class SdlToneDevice final : public AudioBackend {
public:
    explicit SdlToneDevice(std::shared_ptr<SdlOutput> sdl);
    ~SdlToneDevice() override;
    SdlToneDevice(const SdlToneDevice&) = delete;
    SdlToneDevice& operator=(const SdlToneDevice&) = delete;

    bool Open(std::uint32_t deviceNumber, const WaveFormat& format) override;
    bool Write(const LoopBuffer& buffer) override;
    void Reset() override;
    void Close() override;

private:
    std::shared_ptr<SdlOutput> sdl_;
    Reporter report_{"tone output"};
    bool open_ = false;
    std::uint16_t channels_ = 2;  // of the format last opened
};

}  // namespace output
