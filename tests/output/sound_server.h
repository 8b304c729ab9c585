// The test sound server as the player sees it: its streams, and stopping and starting it.
#pragma once

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/command_output.h"
#include "tests/support/server_script.h"

namespace testsupport {

// The playback streams open on the server, with their properties.
inline std::string SinkInputs() { return CommandOutput("pactl list sink-inputs 2>/dev/null"); }

// Polls until `holds` is true, at most `timeout`.
template <typename Condition>
bool Eventually(Condition holds, std::chrono::seconds timeout = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Stops the test server and starts it again when asked or at the latest when destroyed,
// so the tests that follow find it running.
class ServerOutage {
public:
    ServerOutage() : stopped_(RunServerScript("stop")) {}
    ~ServerOutage() { Restart(); }
    ServerOutage(const ServerOutage&) = delete;
    ServerOutage& operator=(const ServerOutage&) = delete;

    bool Stopped() const { return stopped_; }
    bool Restart() {
        if (stopped_ && RunServerScript("start")) {
            stopped_ = false;
        }
        return !stopped_;
    }

private:
    bool stopped_;
};

// Holds up one of the test server's processes with the script's `hold` (it is there but does
// nothing) until `release`d, or at the latest when destroyed.
class ServerHold {
public:
    ServerHold(const char* hold, const char* release) : release_(release), held_(RunServerScript(hold)) {}
    ~ServerHold() { Release(); }
    ServerHold(const ServerHold&) = delete;
    ServerHold& operator=(const ServerHold&) = delete;

    bool Held() const { return held_; }
    void Release() {
        if (held_) {
            held_ = !RunServerScript(release_);
        }
    }

private:
    const char* release_;
    bool held_;
};

// Freezes the test server's PulseAudio service, so that it is there but answers nothing.
class ServerPause {
public:
    ServerPause() : hold_("pause", "resume") {}

    bool Paused() const { return hold_.Held(); }
    void Resume() { hold_.Release(); }

private:
    ServerHold hold_;
};

}  // namespace testsupport
