/*
 * Collects the raw bytes a parec child writes and turns them into float samples that tests can
 * copy or wait for. The child's reader calls Add, which appends under the mutex and wakes the
 * waiters.
 */
#include "tests/support/float_capture.h"

#include <cstring>

namespace testsupport {

namespace {

constexpr std::size_t ReadChunk = 16384;

std::vector<std::string> ParecArguments() {
    // 45 ms: 2160 frames at 48 kHz, which PipeWire rounds to its longest cycle, 2048 frames.
    return {"parec",
            "-d",
            "cap.monitor",
            "--raw",
            "--format=float32le",
            "--rate=" + std::to_string(FloatCaptureRate),
            "--channels=" + std::to_string(FloatCaptureChannels),
            "--latency-msec=45"};
}

}  // namespace

FloatCapture::FloatCapture()
    : parec_(ParecArguments(), PipedChild::Pipe::FromChild, [this](int fd) {
          ReadChunks(fd, ReadChunk, [this](const char* data, std::size_t size) { Add(data, size); });
      }) {}

void FloatCapture::Add(const char* data, std::size_t size) {
    std::lock_guard lock(mutex_);
    partial_.append(data, size);
    const std::size_t whole = partial_.size() / sizeof(float);
    const std::size_t old = samples_.size();
    // Reads may end inside a sample: 10 bytes give two floats, and the other 2 bytes wait in
    // partial_ for the next call.
    samples_.resize(old + whole);
    std::memcpy(samples_.data() + old, partial_.data(), whole * sizeof(float));
    partial_.erase(0, whole * sizeof(float));
    grown_.notify_all();
}

bool FloatCapture::Started() {
    // The monitor streams silence while nothing plays, so data means the stream runs.
    return parec_.Running() && WaitForSeconds(0.1);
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
    // `done` is called under the mutex, so it must use its argument and not Samples or Size.
    return grown_.wait_for(lock, timeout, [&] { return done(samples_); });
}

bool FloatCapture::WaitForSeconds(double seconds) {
    // Counts single samples, not frames: 0.1 s is 4800 frames, or 9600 samples beyond those
    // already held.
    const std::size_t target = Size() + static_cast<std::size_t>(seconds * FloatCaptureRate) * FloatCaptureChannels;
    return WaitFor([target](const std::vector<float>& so_far) { return so_far.size() >= target; });
}

}  // namespace testsupport
