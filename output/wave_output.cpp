#include "output/wave_output.h"

#include <utility>

#include "engine/pcm_block.h"

namespace output {

WaveOutput::WaveOutput(AudioBackend& backend, SoundPlayer& player, BlockAllocator& allocator, ToneData tone)
    : backend_(backend), player_(player), allocator_(allocator), tone_(tone) {}

WaveOutput::~WaveOutput() {
    if (deviceOpen_) {
        backend_.Reset();
        backend_.Close();
    }
}

void WaveOutput::StartOutput(WaveOwner& owner) {
    std::unique_ptr<std::uint8_t[]> samples = allocator_.Allocate(engine::PcmBlockBytes);
    if (!samples) {
        owner.ShowMessage("メモリーが充分ではありません", "Error", MessageButtons::Ok, MessageIcon::Error);
        return;
    }
    const WaveFormat format = FormatFor(tone_.settings.outputMode);
    LoopBuffer header;
    header.data = samples.get();
    header.length = engine::PlayedBytes;
    owner.SetCaption("WaveIn1");
    engine::SynthesizeChannels(tone_.settings, tone_.channel1, tone_.channel2);
    owner.TablesRebuilt();
    engine::BuildPcmBlock(tone_.settings.outputMode, tone_.channel1, tone_.channel2, samples.get());
    header.flags = LoopBegin | LoopEnd;
    header.loops = LoopCount;
    tone_.playing = 1;

    // Refused while our own device is open: a tone already playing goes on untouched.
    if (!backend_.Open(FirstDevice, format)) {
        owner.ShowMessage("ただ今出力中です", "Output Error", MessageButtons::Ok, MessageIcon::None);
        return;
    }
    if (!backend_.Write(header)) {
        backend_.Close();
        samples.reset();
        owner.ShowMessage("Could not play data.", "Error", MessageButtons::Ok, MessageIcon::None);
        return;
    }
    samples_ = std::move(samples);
    deviceOpen_ = true;
    owner.DrawScopesNow();
}

void WaveOutput::StopOutput() {
    player_.Stop();
    if (deviceOpen_) {
        backend_.Reset();
        backend_.Close();
        deviceOpen_ = false;
    }
    // Only now that the device has let go of it.
    samples_.reset();
}

void WaveOutput::StopAndClearPlaying() {
    StopOutput();
    tone_.playing = 0;
}

void WaveOutput::RestartIfPlaying(WaveOwner& owner) {
    StopOutput();
    if (tone_.playing != 0) {
        StartOutput(owner);
    }
}

}  // namespace output
