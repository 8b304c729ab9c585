#include "output/alsa/alsa_output.h"

#include <algorithm>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "output/alsa/alsa_pcm.h"
#include "output/alsa/wake_up.h"

namespace output {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto IdleClose = std::chrono::milliseconds(500);
// Far above what opening a card takes; a card that takes longer is not waited for.
constexpr auto HoldWait = std::chrono::seconds(2);
constexpr auto EndWait = std::chrono::milliseconds(500);
// Underruns this far apart are one run, said in one line.
constexpr auto UnderrunRun = std::chrono::seconds(1);
// A card that says it has room but takes nothing is asked again after this long.
constexpr int CardWaitMs = 100;
constexpr const char* ThreadName = "sound card";

int MillisecondsUntil(Clock::time_point when) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now()).count();
    return static_cast<int>(std::max<decltype(left)>(left, 0));
}

}  // namespace

struct AlsaOutput::Card {
    void Run();
    // On the card's thread, the writer's own state.
    struct Writer {
        std::unique_ptr<AlsaPcm> pcm;
        std::vector<std::int16_t> period;
        bool pending = false;  // `period` holds sound the card has not taken
        bool feeding = false;  // written without a break since the card last started
        std::uint64_t done = 0;
        Clock::time_point quietSince;
        unsigned underruns = 0;
        Clock::time_point lastUnderrun;
        Reporter report{"sound card"};
    };
    void Answer(Writer& w, std::uint64_t request);
    // False when there was nothing to write.
    bool WriteNext(Writer& w);
    void Wrote(Writer& w, AlsaPcm::Outcome outcome, const std::string& why);
    void CloseLost(Writer& w, const std::string& why);
    void SayUnderruns(Writer& w);

    std::mutex mutex;
    CardMix mix;                    // under mutex
    unsigned holders = 0;           // under mutex
    std::uint64_t asked = 0;        // under mutex: requests to open
    std::vector<std::pair<std::uint64_t, AlsaOutput::Answer>> waiting;  // under mutex: by request
    std::vector<std::pair<User, AlsaOutput::Gone>> gone;                // under mutex: the holders'
    bool dropWanted = false;        // under mutex
    bool quitting = false;          // under mutex
    bool open = false;              // under mutex; set by the card's thread alone
    bool lost = false;              // under mutex
    std::string lostWhy;            // under mutex
    const WakeUp wake;
    std::chrono::microseconds slowWrites{};
};

void AlsaOutput::Card::Run() {
    Writer w;
    w.quietSince = Clock::now();
    for (;;) {
        // Taken before the state is read: a ring after that wakes the next wait.
        wake.Clear();
        std::unique_lock lock(mutex);
        if (quitting) {
            break;
        }
        const std::uint64_t request = asked;
        const bool drop = std::exchange(dropWanted, false);
        lock.unlock();
        if (drop && w.pcm) {
            w.pcm->Drop();
            w.pending = false;
            w.feeding = false;
        }
        if (request != w.done) {
            Answer(w, request);
            continue;
        }
        if (!w.pcm) {
            wake.Wait(-1);
            continue;
        }
        if (WriteNext(w)) {
            continue;
        }
        // Nothing sounds: what was written plays out, and the card is let go once nothing
        // has sounded or held it for a while.
        if (w.feeding) {
            w.pcm->Flush();
            w.feeding = false;
            SayUnderruns(w);
        }
        // Closed under the lock, so that a holder who comes meanwhile asks it to open anew.
        lock.lock();
        const bool held = holders != 0;
        const bool closing = !held && Clock::now() >= w.quietSince + IdleClose;
        open = open && !closing;
        lock.unlock();
        if (held) {
            w.quietSince = Clock::now();
            wake.Wait(-1);
        } else if (closing) {
            w.pcm.reset();
        } else {
            wake.Wait(MillisecondsUntil(w.quietSince + IdleClose));
        }
    }
    SayUnderruns(w);
    std::unique_lock lock(mutex);
    auto due = std::move(waiting);
    lock.unlock();
    for (auto& [number, answer] : due) {
        answer(false, "the program is ending");
    }
}

// The card opened if need be, and the requests so far answered, the first ones first.
void AlsaOutput::Card::Answer(Writer& w, std::uint64_t request) {
    std::string why;
    if (!w.pcm) {
        w.pcm = AlsaPcm::Open(why);
        if (w.pcm) {
            w.period.assign(w.pcm->Period() * AlsaPcm::Channels, 0);
            w.pending = false;
            w.feeding = false;
            w.quietSince = Clock::now();
        }
    }
    std::unique_lock lock(mutex);
    open = w.pcm != nullptr;
    lost = lost && !open;
    const auto later = std::find_if(waiting.begin(), waiting.end(), [&](const auto& a) { return a.first > request; });
    std::vector<std::pair<std::uint64_t, AlsaOutput::Answer>> due(std::make_move_iterator(waiting.begin()),
                                                                  std::make_move_iterator(later));
    waiting.erase(waiting.begin(), later);
    lock.unlock();
    w.done = request;
    for (auto& [number, answer] : due) {
        answer(open, why);
    }
}

bool AlsaOutput::Card::WriteNext(Writer& w) {
    if (!w.pending) {
        std::lock_guard lock(mutex);
        if (dropWanted) {
            return true;  // dropped first, so nothing mixed after the silence goes before it
        }
        if (!mix.Sounds()) {
            return false;
        }
        mix.Fill(w.period.data(), w.pcm->Period());
        w.pending = true;
    }
    if (slowWrites.count() > 0) {
        std::this_thread::sleep_for(slowWrites);
    }
    std::string why;
    Wrote(w, w.pcm->Write(w.period.data(), why), why);
    return true;
}

void AlsaOutput::Card::Wrote(Writer& w, AlsaPcm::Outcome outcome, const std::string& why) {
    const auto now = Clock::now();
    switch (outcome) {
        case AlsaPcm::Outcome::Written:
            w.pending = false;
            w.feeding = true;
            w.quietSince = now;
            if (w.underruns > 0 && now - w.lastUnderrun > UnderrunRun) {
                SayUnderruns(w);
            }
            return;
        case AlsaPcm::Outcome::Full:
            w.pcm->Wait(wake.Fd(), CardWaitMs);
            return;
        case AlsaPcm::Outcome::RanDry:
            // After a break of ours the card has only played out what it had.
            if (w.feeding) {
                ++w.underruns;
                w.lastUnderrun = now;
            }
            w.feeding = false;
            return;
        case AlsaPcm::Outcome::Resumed:
            return;
        case AlsaPcm::Outcome::Lost:
            CloseLost(w, why);
            return;
    }
}

// The holders are told, and the next request opens anew.
void AlsaOutput::Card::CloseLost(Writer& w, const std::string& why) {
    std::unique_lock lock(mutex);
    open = false;
    lost = true;
    lostWhy = why;
    const auto told = gone;
    lock.unlock();
    w.pcm.reset();
    w.pending = false;
    w.feeding = false;
    SayUnderruns(w);
    for (const auto& [user, tell] : told) {
        tell(why);
    }
}

void AlsaOutput::Card::SayUnderruns(Writer& w) {
    if (w.underruns == 0) {
        return;
    }
    w.report.Report("the card ran dry", std::to_string(w.underruns) + (w.underruns == 1 ? " time" : " times") +
                                            ", and played on");
    w.report.Forget();
    w.underruns = 0;
}

AlsaOutput::AlsaOutput(std::chrono::microseconds slowWrites) : card_(std::make_shared<Card>()) {
    card_->slowWrites = slowWrites;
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

bool AlsaOutput::HoldNow(User user, Reporter& report) {
    auto answered = std::make_shared<std::promise<std::string>>();
    std::future<std::string> answer = answered->get_future();
    Hold(user, [answered](bool opened, const std::string& why) { answered->set_value(opened ? std::string() : why); });
    const bool inTime = answer.wait_for(HoldWait) == std::future_status::ready;
    const std::string why = inTime ? answer.get() : "it does not answer";
    if (!inTime || !why.empty()) {
        Release(user);
        report.Report("cannot open the audio device", why);
        return false;
    }
    report.Forget();
    return true;
}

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
        card_->dropWanted = card_->dropWanted || (wasSounding && !card_->mix.Sounds());
    }
    card_->wake.Ring();
}

}  // namespace output
