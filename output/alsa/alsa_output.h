#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "output/alsa/card_mix.h"
#include "output/bounded_thread.h"
#include "output/sound_report.h"

namespace output {

// The one owner of the card, for the tone and the sound files where no sound server
// answers. A thread of its own, "sound card", started at the first need, opens the card's
// pcm when something is held, writes the mix to it a period at a time, and closes it half a
// second after nothing sounds or holds it, so another program can have a card that takes one
// stream at a time. The callers only change the mix under a lock that the writer holds just
// to take a period from it, and ring it awake: none of them waits on the card.
class AlsaOutput {
public:
    enum User : unsigned { Tone = 1, Files = 2 };

    // `slowWrites`: a pause before each write, so tests can play a machine too slow to keep up.
    // What keeps the card from sounding is told to `report`, the program's one account.
    explicit AlsaOutput(std::chrono::microseconds slowWrites = {},
                        std::shared_ptr<SoundReport> report = std::make_shared<SoundReport>());
    // Waits a moment for the thread to close the card; one stuck in alsa-lib is left to end
    // with the process, so the program always ends.
    ~AlsaOutput();
    AlsaOutput(const AlsaOutput&) = delete;
    AlsaOutput& operator=(const AlsaOutput&) = delete;

    // Called once the card is open (true), or cannot open (false, with the reason): at once on
    // the caller's thread when it is open already, else on the card's thread.
    using Answer = std::function<void(bool opened, const std::string& reason)>;
    // Called on the card's thread when the card goes away under a holder.
    using Gone = std::function<void(const std::string& reason)>;
    // Held for `user` until Release, opened if need be; returns at once.
    void Hold(User user, Answer answer, Gone gone = {});
    // The same, for a caller that may wait: false, with the reason told, when the card cannot
    // open, and then not held.
    bool HoldNow(User user);
    void Release(User user);
    // True once the card has gone away under its holders, with the reason.
    bool Lost(std::string* why = nullptr);
    // Runs `change` on the mix; heard from the next period written.
    void Change(const std::function<void(CardMix&)>& change);
    // The same, for a change that takes a sound out, and says whether it was sounding: if so,
    // and nothing sounds now, what the card holds is dropped, silent at once.
    void Silence(const std::function<bool(CardMix&)>& change);
    // "the sound card <trouble>" on standard error, once per run of the same trouble; Well ends
    // the run. For the tone and the files alike: a cause is the card's, not a part's.
    void Tell(const std::string& trouble);
    void Well();

private:
    struct Card;
    std::shared_ptr<Card> card_;
    BoundedThread thread_;
};

}  // namespace output
