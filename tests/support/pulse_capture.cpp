/*
 * Keeps a recorder's output as one growing buffer, with the time and resulting length of each read
 * beside it. The reader thread appends both under the mutex and then wakes waiters, so the two
 * stay in step for the test's thread. Waits look at the buffer again as it grows, while a moment
 * is turned into a byte index from the arrivals alone.
 */
#include "tests/support/pulse_capture.h"

#include <algorithm>
#include <string>

namespace testsupport {

namespace {

constexpr std::size_t ReadChunk = 4096;
// The reads that place a moment: those that came this close to it.
constexpr auto ClockWindow = std::chrono::seconds(1);

std::vector<std::string> ParecArguments() {
    // Low latency, so what was played reaches us soon after.
    return {"parec",          "-d", "cap.monitor", "--raw", "--format=u8", "--rate=" + std::to_string(CaptureRate),
            "--channels=2", "--latency-msec=10"};
}

}  // namespace

std::size_t PlayingAt(const std::vector<Arrival>& arrivals, std::chrono::steady_clock::time_point moment) {
    using Seconds = std::chrono::duration<double>;
    double index = 0;
    for (const Arrival& arrival : arrivals) {
        if (arrival.at > moment - ClockWindow && arrival.at < moment + ClockWindow) {
            const Seconds since = moment - arrival.at;  // negative for a read after `moment`
            // Counts on or back from the read's end, and the largest estimate wins. At 44,100
            // bytes a second, a read ending at byte 44,100 gives 44,541 if it came 10 ms before
            // the moment and 43,659 if 10 ms after. Starting from 0 keeps a negative estimate out
            // of the cast below.
            index = std::max(index, static_cast<double>(arrival.end) + since.count() * CaptureBytesPerSecond);
        }
    }
    return static_cast<std::size_t>(index);
}

PulseCapture::PulseCapture()
    : parec_(ParecArguments(), PipedChild::Pipe::FromChild, [this](int fd) {
          ReadChunks(fd, ReadChunk, [this](const char* data, std::size_t size) {
              std::lock_guard lock(mutex_);
              bytes_.insert(bytes_.end(), data, data + size);
              arrivals_.push_back({std::chrono::steady_clock::now(), bytes_.size()});
              grown_.notify_all();
          });
      }) {}

// A child that is not running fails here at once, without waiting out the timeout.
bool PulseCapture::Started() {
    // The monitor streams silence while nothing plays, so data means the stream runs.
    return parec_.Running() && WaitForMore(CaptureBytesPerSecond / 10);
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
    // A start past the end gives an empty result.
    from = std::min(from, bytes_.size());
    return std::vector<std::uint8_t>(bytes_.begin() + static_cast<std::ptrdiff_t>(from), bytes_.end());
}

bool PulseCapture::WaitFor(const std::function<bool(const std::vector<std::uint8_t>&)>& done,
                           std::chrono::seconds timeout) {
    std::unique_lock lock(mutex_);
    // `done` is tried before any waiting and runs with the mutex held, so it must not call this
    // object's locking methods.
    return grown_.wait_for(lock, timeout, [&] { return done(bytes_); });
}

bool PulseCapture::WaitForMore(std::size_t bytes) {
    // Size() releases the mutex before WaitFor takes it again.
    const std::size_t target = Size() + bytes;
    return WaitFor([target](const std::vector<std::uint8_t>& so_far) { return so_far.size() >= target; });
}

std::size_t PulseCapture::PlayingAt(std::chrono::steady_clock::time_point moment) {
    std::lock_guard lock(mutex_);
    return testsupport::PlayingAt(arrivals_, moment);
}

}  // namespace testsupport
