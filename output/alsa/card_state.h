#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "output/alsa/alsa_output.h"
#include "output/alsa/alsa_pcm.h"
#include "output/alsa/wake_up.h"

namespace output {

// What the callers and the card's thread share, and the writer's loop on that thread.
struct AlsaOutput::Card {
    using Clock = std::chrono::steady_clock;

    // The card's thread: opens, writes and closes the pcm until the end is asked.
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
    std::shared_ptr<SoundReport> report;
};

}  // namespace output
