#include "tests/support/pulse_capture.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

extern char** environ;

namespace testsupport {

namespace {

constexpr std::size_t ReadChunk = 4096;

}  // namespace

PulseCapture::PulseCapture() {
    const std::string rate = "--rate=" + std::to_string(CaptureRate);
    // Low latency, so what was played reaches us soon after.
    const char* const arguments[] = {"parec", "-d", "cap.monitor", "--raw", "--format=u8", rate.c_str(), "--channels=2",
                                     "--latency-msec=10", nullptr};
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    if (posix_spawnp(&child_, "parec", &actions, nullptr, const_cast<char* const*>(arguments), environ) != 0) {
        child_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    reader_ = std::thread([this, fd = pipeFds[0]] { Read(fd); });
}

PulseCapture::~PulseCapture() {
    if (child_ > 0) {
        kill(child_, SIGTERM);
        waitpid(child_, nullptr, 0);
    }
    reader_.join();
}

void PulseCapture::Read(int fd) {
    std::uint8_t chunk[ReadChunk];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) {
            break;
        }
        std::lock_guard lock(mutex_);
        bytes_.insert(bytes_.end(), chunk, chunk + got);
        grown_.notify_all();
    }
    close(fd);
}

bool PulseCapture::Started() {
    // The monitor streams silence while nothing plays, so data means the stream runs.
    return child_ > 0 && WaitForMore(CaptureBytesPerSecond / 10);
}

std::size_t PulseCapture::Size() {
    std::lock_guard lock(mutex_);
    return bytes_.size();
}

std::vector<std::uint8_t> PulseCapture::Bytes() {
    std::lock_guard lock(mutex_);
    return bytes_;
}

std::vector<std::uint8_t> PulseCapture::BytesSince(std::size_t from) {
    std::lock_guard lock(mutex_);
    from = std::min(from, bytes_.size());
    return std::vector<std::uint8_t>(bytes_.begin() + static_cast<std::ptrdiff_t>(from), bytes_.end());
}

bool PulseCapture::WaitFor(const std::function<bool(const std::vector<std::uint8_t>&)>& done,
                           std::chrono::seconds timeout) {
    std::unique_lock lock(mutex_);
    return grown_.wait_for(lock, timeout, [&] { return done(bytes_); });
}

bool PulseCapture::WaitForMore(std::size_t bytes) {
    const std::size_t target = Size() + bytes;
    return WaitFor([target](const std::vector<std::uint8_t>& so_far) { return so_far.size() >= target; });
}

}  // namespace testsupport
