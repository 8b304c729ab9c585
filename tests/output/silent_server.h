// The test sound server stopped with SIGSTOP: it keeps its sockets open and answers nothing,
// as a hung server does. It runs again when resumed, at the latest when this is destroyed.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <fstream>
#include <string>

namespace testsupport {

class SilentServer {
public:
    SilentServer() {
        // The build names the server's folder, where its script keeps the pid.
        std::ifstream(std::string(PULSE_TEST_DIR) + "/pulseaudio.pid") >> pid_;
        silent_ = pid_ > 0 && kill(pid_, SIGSTOP) == 0;
    }
    ~SilentServer() { Resume(); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    bool Silent() const { return silent_; }
    void Resume() {
        if (silent_) {
            kill(pid_, SIGCONT);
            silent_ = false;
        }
    }

private:
    pid_t pid_ = 0;
    bool silent_ = false;
};

}  // namespace testsupport
