#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/piped_child.h"

namespace testsupport {

inline constexpr int FloatCaptureRate = 48000;
inline constexpr int FloatCaptureChannels = 2;

// Records what the test server's sink plays as 32-bit float frames at 48 kHz, stereo, by
// running parec on the sink's monitor; for servers whose sound is not byte-exact. Its stream
// asks for a latency that stock PipeWire meets with its longest cycle (2048 frames), so the
// recorder never drives the graph's cycle down: the cycle it runs at is the player's choice.
// Stops it when destroyed.
class FloatCapture {
public:
    FloatCapture();
    FloatCapture(const FloatCapture&) = delete;
    FloatCapture& operator=(const FloatCapture&) = delete;

    // True once the recording runs, so that nothing played from now on is missed.
    bool Started();
    // Interleaved samples recorded so far, and how many there are.
    std::vector<float> Samples();
    std::size_t Size();
    // Waits until `done` holds for the samples so far, at most `timeout`; false on timeout.
    bool WaitFor(const std::function<bool(const std::vector<float>&)>& done,
                 std::chrono::seconds timeout = std::chrono::seconds(60));
    // Waits until `seconds` more of sound have been recorded.
    bool WaitForSeconds(double seconds);

private:
    void Add(const char* data, std::size_t size);

    std::mutex mutex_;
    std::condition_variable grown_;
    std::vector<float> samples_;
    std::string partial_;  // bytes of a sample not yet whole
    // Last, so that it stops before what its reader fills goes.
    PipedChild parec_;
};

}  // namespace testsupport
