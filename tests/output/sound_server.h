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

// Freezes the test server, so that it is there but answers nothing, until resumed or
// at the latest when destroyed.
class ServerPause {
public:
    ServerPause() : paused_(RunServerScript("pause")) {}
    ~ServerPause() { Resume(); }
    ServerPause(const ServerPause&) = delete;
    ServerPause& operator=(const ServerPause&) = delete;

    bool Paused() const { return paused_; }
    void Resume() {
        if (paused_) {
            paused_ = !RunServerScript("resume");
        }
    }

private:
    bool paused_;
};

}  // namespace testsupport
