/*
 * Passes requests from the tone and the files to the thread that runs the card. Both sides share
 * one Card: callers change its holders, waiting answers and mix under its mutex, then ring `wake`
 * so that the thread looks again. The thread has its own reference to the Card, which therefore
 * outlives this object if the thread is slow to end.
 */
#include "output/alsa/alsa_output.h"

#include <future>
#include <utility>

#include "output/alsa/card_state.h"

namespace output {

namespace {

// Far above what opening a card takes; a card that takes longer is not waited for.
constexpr auto HoldWait = std::chrono::seconds(2);
constexpr auto EndWait = std::chrono::milliseconds(500);
constexpr const char* ThreadName = "sound card";

}  // namespace

AlsaOutput::AlsaOutput(std::chrono::microseconds slowWrites, std::shared_ptr<SoundReport> report)
    : card_(std::make_shared<Card>()) {
    card_->slowWrites = slowWrites;
    card_->report = std::move(report);
}

AlsaOutput::~AlsaOutput() {
    if (!thread_.Started()) {
        return;
    }
    {
        std::lock_guard lock(card_->mutex);
        card_->quitting = true;
    }
    card_->wake.Ring();
    card_.reset();
    thread_.Await(EndWait, "sound card: alsa-lib holds up the card's close; left to end with the program");
}

// An open card is answered here, after unlocking, so that the answer may call back into this
// class. Otherwise the answer is queued for the card's thread. A second Hold by the same user
// replaces its `gone`.
void AlsaOutput::Hold(User user, Answer answer, Gone gone) {
    Card& c = *card_;
    std::unique_lock lock(c.mutex);
    c.holders |= user;
    std::erase_if(c.gone, [&](const auto& g) { return g.first == user; });
    if (gone) {
        c.gone.emplace_back(user, std::move(gone));
    }
    if (c.open && !c.lost) {
        lock.unlock();
        answer(true, {});
        return;
    }
    if (!thread_.Started()) {
        // The first need: nothing of alsa-lib's runs before it.
        thread_.Start(ThreadName, [card = card_] { card->Run(); });
    }
    c.waiting.emplace_back(++c.asked, std::move(answer));
    lock.unlock();
    c.wake.Ring();
}

// An empty string stands for success, so a failure has to carry a reason. The promise is shared
// because the answer stays queued after a timeout and may still be called once this function has
// returned.
bool AlsaOutput::HoldNow(User user) {
    auto answered = std::make_shared<std::promise<std::string>>();
    std::future<std::string> answer = answered->get_future();
    Hold(user, [answered](bool opened, const std::string& why) { answered->set_value(opened ? std::string() : why); });
    const bool inTime = answer.wait_for(HoldWait) == std::future_status::ready;
    const std::string why = inTime ? answer.get() : "it does not answer";
    if (!inTime || !why.empty()) {
        Release(user);
        Tell("cannot be opened: " + why + "; no sound");
        return false;
    }
    Well();
    return true;
}

void AlsaOutput::Tell(const std::string& trouble) {
    card_->report->Tell(Topic::Card, "the sound card " + trouble);
}

void AlsaOutput::Well() {
    card_->report->Clear(Topic::Card);
}

// Only withdraws the user's claim and wakes the thread; an answer still waiting is not withdrawn
// and can come later.
void AlsaOutput::Release(User user) {
    Card& c = *card_;
    {
        std::lock_guard lock(c.mutex);
        c.holders &= ~user;
        std::erase_if(c.gone, [&](const auto& g) { return g.first == user; });
    }
    c.wake.Ring();
}

bool AlsaOutput::Lost(std::string* why) {
    std::lock_guard lock(card_->mutex);
    if (why != nullptr) {
        *why = card_->lostWhy;
    }
    return card_->lost;
}

// `change` runs with the mutex held, so it must not call back into a method here that locks it.
// The ring comes after unlocking, so the woken thread does not run straight into the lock.
void AlsaOutput::Change(const std::function<void(CardMix&)>& change) {
    {
        std::lock_guard lock(card_->mutex);
        change(card_->mix);
    }
    card_->wake.Ring();
}

void AlsaOutput::Silence(const std::function<bool(CardMix&)>& change) {
    {
        std::lock_guard lock(card_->mutex);
        const bool wasSounding = change(card_->mix);
        // A file cut short while the tone plays leaves Sounds() true, so nothing is dropped and
        // the tone goes on unbroken. A drop already asked for stays asked for.
        card_->dropWanted = card_->dropWanted || (wasSounding && !card_->mix.Sounds());
    }
    card_->wake.Ring();
}

}  // namespace output
