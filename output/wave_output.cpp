#include "output/wave_output.h"

#include <utility>

#include "engine/pcm_block.h"

namespace output {

namespace {

const Message MemoryMessage{"メモリーが充分ではありません", "Error", MessageIcon::Error};
// Also what a device that took no sound comes to, however late it finds out.
const Message BusyMessage{"ただ今出力中です", "Output Error"};
const Message WriteMessage{"Could not play data.", "Error"};

}  // namespace

WaveOutput::WaveOutput(ToneDevice& device, SoundPlayer& player, BlockAllocator& allocator, ToneData tone)
    : device_(device), player_(player), allocator_(allocator), tone_(tone) {
    device_.Listen(&news_);
}

WaveOutput::~WaveOutput() {
    device_.Listen(nullptr);
    Release();
}

StartOutcome WaveOutput::StartOutput() {
    // The button asks anew: a failure now is told even in a run of them.
    failing_ = false;
    return Start(false);
}

StartOutcome WaveOutput::Start(bool replacing) {
    StartOutcome outcome;
    std::unique_ptr<std::uint8_t[]> samples = allocator_.Allocate(engine::PcmBlockBytes);
    if (!samples) {
        // A restart's old tone was to stop here in any case.
        if (replacing) {
            Release();
        }
        outcome.message = MemoryMessage;
        return outcome;
    }
    const WaveFormat format = FormatFor(tone_.settings.outputMode);
    LoopBuffer header;
    header.data = samples.get();
    header.length = engine::PlayedBytes;
    outcome.synthesized = true;
    engine::SynthesizeChannels(tone_.settings, tone_.channel1, tone_.channel2);
    engine::BuildPcmBlock(tone_.settings.outputMode, tone_.channel1, tone_.channel2, samples.get());
    header.flags = LoopBegin | LoopEnd;
    header.loops = LoopCount;
    tone_.playing = 1;

    // Refused while our own device is open: a tone already playing goes on untouched.
    if (deviceOpen_ && !replacing) {
        outcome.message = BusyMessage;
        return outcome;
    }
    device_.Play(format, header, ++play_);
    // The old block only now, as the device reads the new one from here on.
    samples_ = std::move(samples);
    deviceOpen_ = true;
    outcome.handedOver = true;
    return outcome;
}

void WaveOutput::Release() {
    if (deviceOpen_) {
        device_.Stop();
        deviceOpen_ = false;
    }
    // Only now that the device has let go of it.
    samples_.reset();
}

void WaveOutput::StopOutput() {
    player_.Stop();
    Release();
}

void WaveOutput::StopAndClearPlaying() {
    StopOutput();
    tone_.playing = 0;
    failing_ = false;
}

StartOutcome WaveOutput::RestartIfPlaying() {
    if (tone_.playing == 0) {
        StopOutput();
        return {};
    }
    // Stopped and started in one: the device goes from the old sound to the new without a gap.
    player_.Stop();
    return Start(true);
}

std::optional<Message> WaveOutput::TakeNews() {
    std::optional<Message> message;
    for (const ToneNews& news : news_.Take()) {
        // News of a sound since replaced or stopped changes nothing.
        if (news.play != play_ || !deviceOpen_) {
            continue;
        }
        if (news.what == ToneNews::What::Sounding) {
            failing_ = false;
            continue;
        }
        // Wanted, with no device: the next setting change tries again.
        Release();
        if (!failing_) {
            failing_ = true;
            message = news.what == ToneNews::What::NotWritten ? WriteMessage : BusyMessage;
        }
    }
    return message;
}

}  // namespace output
