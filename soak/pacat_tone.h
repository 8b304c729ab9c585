// pacat at its default buffer, playing the program's loop block over and over through a pipe:
// the reference a steady tone's holes are measured against.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "tests/support/piped_child.h"

namespace soak {

class PacatTone {
public:
    explicit PacatTone(std::vector<std::uint8_t> loop)
        : loop_(std::move(loop)),
          pacat_(Arguments(), testsupport::PipedChild::Pipe::ToChild, [this](int fd) { Write(fd); }) {}

    ~PacatTone() { stopped_ = true; }
    PacatTone(const PacatTone&) = delete;
    PacatTone& operator=(const PacatTone&) = delete;

    bool Started() const { return pacat_.Running(); }

private:
    static std::vector<std::string> Arguments() {
        // A pacat gone before the writer stops must not end this program.
        signal(SIGPIPE, SIG_IGN);
        return {"pacat", "--raw", "--format=u8", "--rate=22050", "--channels=2"};
    }

    // pacat reads as it plays, so the pipe paces the writes.
    void Write(int fd) {
        while (!stopped_) {
            if (write(fd, loop_.data(), loop_.size()) <= 0) {
                break;
            }
        }
        close(fd);
    }

    std::vector<std::uint8_t> loop_;
    std::atomic<bool> stopped_{false};
    // Last, so that it stops before the loop it writes goes.
    testsupport::PipedChild pacat_;
};

}  // namespace soak
