/*
 * Plays the tone by putting a loop into the card's mix and holding the card for it. What the
 * listener hears goes through a shared News, guarded by its own mutex and kept alive by the
 * callbacks given to the card. The current play number is kept there, with 0 for stopped, so that
 * late callbacks can be told from current ones.
 */
#include "output/alsa/alsa_tone_device.h"

#include <utility>

#include "output/alsa/alsa_pcm.h"

namespace output {

// Called with the News mutex held, so the listener cannot be exchanged while it is being told.
void AlsaToneDevice::News::Tell(std::uint64_t of, ToneNews::What what) {
    if (listener != nullptr) {
        listener->Heard({of, what});
    }
}

AlsaToneDevice::AlsaToneDevice(std::shared_ptr<AlsaOutput> card) : card_(std::move(card)) {}

AlsaToneDevice::~AlsaToneDevice() {
    // Once this returns no callback can reach the old listener, even one that runs during Stop.
    Listen(nullptr);
    Stop();
}

void AlsaToneDevice::Listen(ToneListener* listener) {
    std::lock_guard lock(news_->mutex);
    news_->listener = listener;
}

void AlsaToneDevice::Play(const WaveFormat& format, const LoopBuffer& buffer, std::uint64_t play) {
    {
        std::lock_guard lock(news_->mutex);
        news_->play = play;
        if (!Playable(format) || format.samplesPerSec != AlsaPcm::Rate) {
            card_->Tell("takes only 8-bit PCM at 22,050 Hz in one or two channels; no sound");
            news_->Tell(play, ToneNews::What::NotOpened);
            return;
        }
    }
    // In the mix first: a card that opens for it starts with it.
    const LoopPlayback playback = PlaybackOf(buffer, format.channels);
    card_->Change([&](CardMix& mix) { mix.tone = playback; });
    if (held_ && !card_->Lost()) {
        std::lock_guard lock(news_->mutex);
        news_->Tell(play, ToneNews::What::Sounding);
        return;
    }
    // A lost card is held again, and opens anew.
    if (held_) {
        card_->Release(AlsaOutput::Tone);
    }
    held_ = true;
    const auto answer = [news = news_, card = card_, play](bool opened, const std::string& why) {
        std::lock_guard lock(news->mutex);
        // A later play or a stop has its own say.
        if (news->play != play) {
            return;
        }
        if (!opened) {
            card->Tell("cannot be opened: " + why + "; no sound");
            news->Tell(play, ToneNews::What::NotOpened);
            return;
        }
        card->Well();
        news->Tell(play, ToneNews::What::Sounding);
    };
    // Reads the current number instead of capturing one: a later Play on a card already held
    // returns early without a new Hold, so this callback serves that play too.
    const auto gone = [news = news_, card = card_](const std::string& why) {
        std::lock_guard lock(news->mutex);
        if (news->play == 0) {
            return;
        }
        card->Tell("went away: " + why + "; no sound");
        news->Tell(news->play, ToneNews::What::NotWritten);
    };
    // Called without the News mutex, since an open card answers at once on this thread and the
    // answer locks it.
    card_->Hold(AlsaOutput::Tone, answer, gone);
}

void AlsaToneDevice::Stop() {
    {
        std::lock_guard lock(news_->mutex);
        // Cleared first, so an answer or a loss that arrives during the stop is not reported.
        news_->play = 0;
    }
    // The exchange empties the tone and yields the old loop, which tells whether it was still
    // sounding.
    card_->Silence([](CardMix& mix) { return !Finished(std::exchange(mix.tone, LoopPlayback{})); });
    if (held_) {
        card_->Release(AlsaOutput::Tone);
        held_ = false;
    }
}

}  // namespace output
