#pragma once

#include <memory>
#include <mutex>

#include "output/reporter.h"
#include "output/sdl/sdl_output.h"
#include "output/tone_device.h"

namespace output {

// The tone through SDL, where no sound server answers, on SDL's default output, shared with
// the sound files. A play sets the tone's loop in the mix, then holds the device, which the
// owner's thread opens with the tone ready to sound; a play on the open device is heard at
// its next buffer. Stop silences the tone at the next buffer and lets go of the device,
// which closes half a second after nothing holds it. Play and Stop are called one at a time.
class SdlToneDevice final : public ToneDevice {
public:
    explicit SdlToneDevice(std::shared_ptr<SdlOutput> sdl);
    ~SdlToneDevice() override;
    SdlToneDevice(const SdlToneDevice&) = delete;
    SdlToneDevice& operator=(const SdlToneDevice&) = delete;

    void Listen(ToneListener* listener) override;
    void Play(const WaveFormat& format, const LoopBuffer& buffer, std::uint64_t play) override;
    void Stop() override;

private:
    // Shared with the answers, which come on the owner's thread.
    struct News {
        std::mutex mutex;
        ToneListener* listener = nullptr;  // under mutex
        std::uint64_t play = 0;            // under mutex: the play that is wanted, 0 for none
        Reporter report{"tone output"};    // under mutex
        void Tell(std::uint64_t play, ToneNews::What what);
    };

    std::shared_ptr<SdlOutput> sdl_;
    std::shared_ptr<News> news_ = std::make_shared<News>();
    bool held_ = false;
};

}  // namespace output
