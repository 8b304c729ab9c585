#pragma once

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace output {

// An eventfd that another thread rings, without waiting, to wake a thread in poll().
class WakeUp {
public:
    WakeUp() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~WakeUp() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    WakeUp(const WakeUp&) = delete;
    WakeUp& operator=(const WakeUp&) = delete;

    int Fd() const { return fd_; }
    void Ring() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(fd_, &one, sizeof(one));
    }
    // Until rung, or `timeoutMs` has passed (-1: no limit).
    void Wait(int timeoutMs) const {
        pollfd ready{fd_, POLLIN, 0};
        poll(&ready, 1, timeoutMs);
    }
    // Once woken: the rings so far are taken.
    void Clear() const {
        std::uint64_t rings = 0;
        [[maybe_unused]] const ssize_t taken = read(fd_, &rings, sizeof(rings));
    }

private:
    int fd_;
};

}  // namespace output
