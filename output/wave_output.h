#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/tone.h"
#include "output/block_allocator.h"
#include "output/message.h"
#include "output/sound_player.h"
#include "output/tone_device.h"
#include "output/tone_news_box.h"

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
// The generator window's caption from the first start on.
inline constexpr const char* PlayingCaption = "WaveIn1";

// What a start leaves its window to do, once the call has returned.
struct StartOutcome {
    // The caption becomes PlayingCaption: the tables now hold the settings' waves, whether
    // or not the device then takes them.
    bool synthesized = false;
    // The device has been handed the new tables: the scopes are drawn at once.
    bool handedOver = false;
    std::optional<Message> message;
};

// Plays the tone as one looping buffer, and stops and restarts it. Used on the window's
// thread alone, and never waits on the device: what a device finds out later comes back as
// news, which the window takes on its own thread.
class WaveOutput {
public:
    WaveOutput(ToneDevice& device, SoundPlayer& player, BlockAllocator& allocator, ToneData tone);
    ~WaveOutput();
    WaveOutput(const WaveOutput&) = delete;
    WaveOutput& operator=(const WaveOutput&) = delete;

    StartOutcome StartOutput();
    void StopOutput();
    // Stop, and no longer want the tone: a setting change will not start it again.
    void StopAndClearPlaying();
    // After a setting change: stop, and start again if the tone is wanted. A tone that plays
    // on gives way to the new one without a gap.
    StartOutcome RestartIfPlaying();

    // Any thread: `wake` is called on a device's thread when news of a play has come; it
    // asks the window's thread to call TakeNews.
    void WhenNewsComes(std::function<void()> wake) { news_.WhenNewsComes(std::move(wake)); }
    // The device's news, read: a play that no device took lets go of its block, and the
    // first such failure since the tone last sounded gives the message to show.
    std::optional<Message> TakeNews();

    bool DeviceOpen() const { return deviceOpen_; }
    bool HoldsBlock() const { return samples_ != nullptr; }

private:
    StartOutcome Start(bool replacing);
    void Release();

    ToneDevice& device_;
    SoundPlayer& player_;
    BlockAllocator& allocator_;
    ToneData tone_;
    ToneNewsBox news_;
    // Read by the device from the play until the next play or the stop; never touched in between.
    std::unique_ptr<std::uint8_t[]> samples_;
    bool deviceOpen_ = false;
    std::uint64_t play_ = 0;  // the number of the last play
    bool failing_ = false;    // a failure has been shown, and nothing has sounded since
};

}  // namespace output
