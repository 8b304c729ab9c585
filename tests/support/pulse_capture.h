#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/tone.h"
#include "tests/support/piped_child.h"

namespace testsupport {

// Unsigned 8-bit silence.
inline constexpr std::uint8_t Silence = 0x80;
// The test server's sink renders stereo frames at the tone's rate.
inline constexpr std::size_t CaptureRate = engine::SampleRate;
inline constexpr std::size_t CaptureChannels = 2;
inline constexpr std::size_t CaptureBytesPerSecond = CaptureRate * CaptureChannels;

// Records everything the test server's sink plays, byte for byte, by running parec
// on the sink's monitor (u8, 22,050 Hz, stereo). Stops it when destroyed.
class PulseCapture {
public:
    PulseCapture();
    PulseCapture(const PulseCapture&) = delete;
    PulseCapture& operator=(const PulseCapture&) = delete;

    // True once the recording runs, so that nothing played from now on is missed.
    bool Started();
    std::size_t Size();
    std::vector<std::uint8_t> Bytes();
    // The bytes recorded from index `from` on.
    std::vector<std::uint8_t> BytesSince(std::size_t from);
    // Waits until `done` holds for the bytes so far, at most `timeout`; false on timeout.
    bool WaitFor(const std::function<bool(const std::vector<std::uint8_t>&)>& done,
                 std::chrono::seconds timeout = std::chrono::seconds(60));
    // Waits until `bytes` more have been recorded.
    bool WaitForMore(std::size_t bytes);

private:
    std::mutex mutex_;
    std::condition_variable grown_;
    std::vector<std::uint8_t> bytes_;
    // Last, so that it stops before what its reader fills goes.
    PipedChild parec_;
};

}  // namespace testsupport
