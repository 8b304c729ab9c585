#include "tests/support/float_capture.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace testsupport {

namespace {

constexpr std::size_t ReadChunk = 16384;

}  // namespace

FloatCapture::FloatCapture() {
    const std::string rate = "--rate=" + std::to_string(FloatCaptureRate);
    const std::string channels = "--channels=" + std::to_string(FloatCaptureChannels);
    // 45 ms: 2160 frames at 48 kHz, which PipeWire rounds to its longest cycle, 2048 frames.
    const char* const arguments[] = {"parec",         "-d",           "cap.monitor",         "--raw",
                                     "--format=float32le", rate.c_str(), channels.c_str(), "--latency-msec=45",
                                     nullptr};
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

FloatCapture::~FloatCapture() {
    if (child_ > 0) {
        kill(child_, SIGTERM);
        waitpid(child_, nullptr, 0);
    }
    reader_.join();
}

void FloatCapture::Read(int fd) {
    char chunk[ReadChunk];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) {
            break;
        }
        std::lock_guard lock(mutex_);
        partial_.append(chunk, static_cast<std::size_t>(got));
        const std::size_t whole = partial_.size() / sizeof(float);
        const std::size_t old = samples_.size();
        samples_.resize(old + whole);
        std::memcpy(samples_.data() + old, partial_.data(), whole * sizeof(float));
        partial_.erase(0, whole * sizeof(float));
        grown_.notify_all();
    }
    close(fd);
}

bool FloatCapture::Started() {
    // The monitor streams silence while nothing plays, so data means the stream runs.
    return child_ > 0 && WaitForSeconds(0.1);
}

std::vector<float> FloatCapture::Samples() {
    std::lock_guard lock(mutex_);
    return samples_;
}

std::size_t FloatCapture::Size() {
    std::lock_guard lock(mutex_);
    return samples_.size();
}

bool FloatCapture::WaitFor(const std::function<bool(const std::vector<float>&)>& done, std::chrono::seconds timeout) {
    std::unique_lock lock(mutex_);
    return grown_.wait_for(lock, timeout, [&] { return done(samples_); });
}

bool FloatCapture::WaitForSeconds(double seconds) {
    const std::size_t target = Size() + static_cast<std::size_t>(seconds * FloatCaptureRate) * FloatCaptureChannels;
    return WaitFor([target](const std::vector<float>& so_far) { return so_far.size() >= target; });
}

}  // namespace testsupport
