// The card's thread: the pcm opened for the first holder, the mix written to it a period at a
// time while something sounds, dropped when asked, closed once quiet, and its faults told.
#include <algorithm>
#include <thread>

#include "output/alsa/card_state.h"

namespace output {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto IdleClose = std::chrono::milliseconds(500);
// Underruns this far apart are one run, said in one line.
constexpr auto UnderrunRun = std::chrono::seconds(1);
// A card that says it has room but takes nothing is asked again after this long.
constexpr int CardWaitMs = 100;

int MillisecondsUntil(Clock::time_point when) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now()).count();
    return static_cast<int>(std::max<decltype(left)>(left, 0));
}

}  // namespace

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
    const bool opened = w.pcm != nullptr;
    std::unique_lock lock(mutex);
    open = opened;
    lost = lost && !opened;
    const auto later = std::find_if(waiting.begin(), waiting.end(), [&](const auto& a) { return a.first > request; });
    std::vector<std::pair<std::uint64_t, AlsaOutput::Answer>> due(std::make_move_iterator(waiting.begin()),
                                                                  std::make_move_iterator(later));
    waiting.erase(waiting.begin(), later);
    lock.unlock();
    w.done = request;
    for (auto& [number, answer] : due) {
        answer(opened, why);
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
    report->Tell(Topic::Card, "the sound card ran dry " + std::to_string(w.underruns) +
                                  (w.underruns == 1 ? " time" : " times") + ", and played on");
    report->Clear(Topic::Card);
    w.underruns = 0;
}

}  // namespace output
