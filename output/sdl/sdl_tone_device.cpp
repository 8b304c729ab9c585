/*
 * Puts the tone's loop into the shared mix, holds the SDL device for it and turns the outcome into
 * news for the listener. Listener, play number and reporter sit in a block shared with the answer
 * given to Hold, so a late answer can still use them after this object is gone.
 */
#include "output/sdl/sdl_tone_device.h"

namespace output {

// Call with the mutex held. The listener runs under that lock, so it must not call Listen, Play or
// Stop, which take the same non-recursive mutex.
void SdlToneDevice::News::Tell(std::uint64_t of, ToneNews::What what) {
    if (listener != nullptr) {
        listener->Heard({of, what});
    }
}

SdlToneDevice::SdlToneDevice(std::shared_ptr<SdlOutput> sdl) : sdl_(std::move(sdl)) {}

SdlToneDevice::~SdlToneDevice() {
    // Comes before Stop so that an answer still on its way finds no listener.
    Listen(nullptr);
    Stop();
}

void SdlToneDevice::Listen(ToneListener* listener) {
    std::lock_guard lock(news_->mutex);
    news_->listener = listener;
}

void SdlToneDevice::Play(const WaveFormat& format, const LoopBuffer& buffer, std::uint64_t play) {
    {
        std::lock_guard lock(news_->mutex);
        news_->play = play;
        if (!Playable(format) || format.samplesPerSec != SdlOutput::Rate) {
            news_->report.Report("cannot open the audio device",
                                 "only 8-bit PCM at 22,050 Hz in one or two channels is supported");
            news_->Tell(play, ToneNews::What::NotOpened);
            return;
        }
    }
    // In the mix first: a device that opens for it starts with it.
    const LoopPlayback playback = PlaybackOf(buffer, format.channels);
    sdl_->Post([playback](SdlMix& mix) { mix.tone = playback; });
    if (held_ && !sdl_->Lost()) {
        std::lock_guard lock(news_->mutex);
        news_->Tell(play, ToneNews::What::Sounding);
        return;
    }
    // A lost device is held again, and opens anew.
    if (held_) {
        sdl_->Release(SdlOutput::Tone);
    }
    held_ = true;
    // The mutex must be free here, because Hold may answer at once on this thread and the answer
    // locks it. If play 5 is answered after play 6 was asked for, the numbers differ and nothing
    // is told.
    sdl_->Hold(SdlOutput::Tone, [news = news_, play](bool opened, const std::string& why) {
        std::lock_guard lock(news->mutex);
        // A later play or a stop has its own say.
        if (news->play != play) {
            return;
        }
        if (!opened) {
            news->report.Report("cannot open the audio device", why);
            news->Tell(play, ToneNews::What::NotOpened);
            return;
        }
        news->report.Forget();
        news->Tell(play, ToneNews::What::Sounding);
    });
}

void SdlToneDevice::Stop() {
    {
        std::lock_guard lock(news_->mutex);
        news_->play = 0;
    }
    sdl_->Post([](SdlMix& mix) { mix.tone = LoopPlayback{}; });
    if (held_) {
        sdl_->Release(SdlOutput::Tone);
        held_ = false;
    }
}

}  // namespace output
