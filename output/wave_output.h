#pragma once

#include <cstdint>
#include <memory>

#include "engine/tone.h"
#include "output/audio_backend.h"
#include "output/block_allocator.h"
#include "output/sound_player.h"
#include "output/wave_owner.h"

namespace output {

// 1 from the first start on: the user wants the tone. Only the stop button clears it.
using PlayingFlag = std::int32_t;

// What a start synthesizes from and into; all of it belongs to the program.
struct ToneData {
    const engine::ToneSettings& settings;
    engine::SampleTable& channel1;
    engine::SampleTable& channel2;
    PlayingFlag& playing;
};

inline constexpr std::uint32_t LoopCount = 100;

// Plays the tone as one looping buffer, and stops and restarts it.
class WaveOutput {
public:
    WaveOutput(AudioBackend& backend, SoundPlayer& player, BlockAllocator& allocator, ToneData tone);
    ~WaveOutput();
    WaveOutput(const WaveOutput&) = delete;
    WaveOutput& operator=(const WaveOutput&) = delete;

    void StartOutput(WaveOwner& owner);
    void StopOutput();
    // Stop, and no longer want the tone: a setting change will not start it again.
    void StopAndClearPlaying();
    // After a setting change: stop, and start again if the tone is wanted.
    void RestartIfPlaying(WaveOwner& owner);

    bool DeviceOpen() const { return deviceOpen_; }
    bool HoldsBlock() const { return samples_ != nullptr; }

private:
    AudioBackend& backend_;
    SoundPlayer& player_;
    BlockAllocator& allocator_;
    ToneData tone_;
    // Read by the device from the write until the reset; never touched in between.
    std::unique_ptr<std::uint8_t[]> samples_;
    bool deviceOpen_ = false;
};

}  // namespace output
