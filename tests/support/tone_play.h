// The program's tone played through its tone device, as the wave output plays it: the one
// place in the stock-server tests and the soak runs that knows the device's interface.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/tone.h"
#include "output/tone_device.h"
#include "output/wave_output.h"
#include "tests/output/tone_devices.h"
#include "tests/support/played_block.h"

namespace testsupport {

// The tone of the desktop: 400 Hz on the left, 398 Hz on the right, at 50 of 127.
inline engine::ToneSettings DefaultTone(engine::OutputMode mode) {
    engine::ToneSettings settings;
    settings.channel1 = {400, 50, engine::WaveKind::Sine};
    settings.channel2 = {398, 50, engine::WaveKind::Sine};
    settings.outputMode = mode;
    return settings;
}

class TonePlay {
public:
    explicit TonePlay(std::unique_ptr<output::ToneDevice> device) : device_(std::move(device)) {
        device_->Listen(&news_);
    }
    ~TonePlay() {
        Stop();
        device_->Listen(nullptr);
    }
    TonePlay(const TonePlay&) = delete;
    TonePlay& operator=(const TonePlay&) = delete;

    // Plays `settings` looped, in place of what played, as a change of setting does; true once
    // the device has told it sounds. The block it replaces goes only once the device reads the new one.
    bool Play(const engine::ToneSettings& settings) {
        std::vector<std::uint8_t> block = PlayedBlock(settings);
        device_->Play(output::FormatFor(settings.outputMode),
                      {block.data(), static_cast<std::uint32_t>(block.size()), output::LoopBegin | output::LoopEnd,
                       output::LoopCount},
                      ++plays_);
        block_ = std::move(block);
        return news_.WaitFor(plays_, output::ToneNews::What::Sounding);
    }

    void Stop() { device_->Stop(); }

private:
    tonedevices::NewsLog news_;
    std::unique_ptr<output::ToneDevice> device_;
    std::vector<std::uint8_t> block_;  // read by the device until the next play or the stop
    std::uint64_t plays_ = 0;
};

}  // namespace testsupport
