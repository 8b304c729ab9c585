#pragma once

#include <memory>
#include <mutex>

#include "output/alsa/alsa_output.h"
#include "output/tone_device.h"

namespace output {

// The tone on the card, where no sound server answers, shared with the sound files. A play
// sets the tone's loop in the mix, then holds the card, which the card's thread opens and
// fills with the tone before it starts; a play on the open card is heard once what the card
// holds has played. Stop takes the tone out and, when nothing else sounds, drops what the
// card holds; the card closes half a second later. Play and Stop are called one at a time.
class AlsaToneDevice final : public ToneDevice {
public:
    explicit AlsaToneDevice(std::shared_ptr<AlsaOutput> card);
    ~AlsaToneDevice() override;
    AlsaToneDevice(const AlsaToneDevice&) = delete;
    AlsaToneDevice& operator=(const AlsaToneDevice&) = delete;

    void Listen(ToneListener* listener) override;
    void Play(const WaveFormat& format, const LoopBuffer& buffer, std::uint64_t play) override;
    void Stop() override;

private:
    // Shared with the answers, which come on the card's thread.
    struct News {
        std::mutex mutex;
        ToneListener* listener = nullptr;  // under mutex
        std::uint64_t play = 0;            // under mutex: the play that is wanted, 0 for none
        void Tell(std::uint64_t play, ToneNews::What what);
    };

    std::shared_ptr<AlsaOutput> card_;
    std::shared_ptr<News> news_ = std::make_shared<News>();
    bool held_ = false;
};

}  // namespace output
