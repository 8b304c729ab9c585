// The program's tone played through its tone device, as the wave output plays it: the one
// place in the stock-server tests and the soak runs that knows the device's interface.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/tone.h"
#include "output/audio_backend.h"
#include "output/wave_output.h"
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
    explicit TonePlay(std::unique_ptr<output::AudioBackend> device) : device_(std::move(device)) {}
    ~TonePlay() { Stop(); }
    TonePlay(const TonePlay&) = delete;
    TonePlay& operator=(const TonePlay&) = delete;

    // Plays `settings` looped, in place of what played, as a change of setting restarts it.
    bool Play(const engine::ToneSettings& settings) {
        Stop();
        block_ = PlayedBlock(settings);
        open_ = device_->Open(output::FirstDevice, output::FormatFor(settings.outputMode));
        return open_ && device_->Write({block_.data(), static_cast<std::uint32_t>(block_.size()),
                                        output::LoopBegin | output::LoopEnd, output::LoopCount});
    }

    void Stop() {
        if (open_) {
            device_->Reset();
            device_->Close();
            open_ = false;
        }
    }

private:
    std::unique_ptr<output::AudioBackend> device_;
    std::vector<std::uint8_t> block_;  // read by the device until Reset
    bool open_ = false;
};

}  // namespace testsupport
