// A server held up around two plays, as a busy desktop holds it while the user clicks: the
// first play's stream is still being made when the second asks for its own.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "tests/output/sound_server.h"

namespace heldserver {

// The part of the server held, by the test server script's commands.
struct Part {
    const char* name;
    const char* hold;
    const char* release;
};

inline void PrintTo(const Part& part, std::ostream* out) { *out << part.name; }

inline constexpr Part PulseService{"PulseService", "pause", "resume"};
inline constexpr Part Daemon{"Daemon", "freeze-daemon", "thaw-daemon"};
inline constexpr Part SessionManager{"SessionManager", "freeze-session-manager", "thaw-session-manager"};

// Busy for this long from just before the first play, as a desktop under load was seen to be.
inline constexpr auto HeldFor = std::chrono::milliseconds(450);
// From the first click to the second.
inline constexpr int GapsMilliseconds[] = {0, 40, 80, 120, 160};

// `first`, then `second` after `gap`, with `part` held from before the first until `HeldFor`
// has passed. False when the script could not hold it.
inline bool HoldAround(const Part& part, std::chrono::milliseconds gap, const std::function<void()>& first,
                       const std::function<void()>& second) {
    testsupport::ServerHold hold(part.hold, part.release);
    if (!hold.Held()) {
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    first();
    std::this_thread::sleep_until(start + gap);
    second();
    std::this_thread::sleep_until(start + HeldFor);
    hold.Release();
    return true;
}

}  // namespace heldserver
