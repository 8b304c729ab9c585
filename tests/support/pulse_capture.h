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
// The test servers' longest cycle: PipeWire's graph of 1024 frames (46 ms); PulseAudio's null
// sink renders in shorter blocks.
inline constexpr std::size_t ServerCycleBytes = 1024 * CaptureChannels;
// What a stop may let through, what was on its way to the speaker already: a few cycles, far
// below the half second a stopped stream is kept for the next play.
inline constexpr std::size_t StopHeardWithinBytes = 4 * ServerCycleBytes;

// A read from the recorder: when it came, and how long the recording was then.
struct Arrival {
    std::chrono::steady_clock::time_point at;
    std::size_t end;
};

// Which byte of a recording the sink played at `moment`, from the reads that came within a
// second of it (none: 0). The sink plays at its steady rate, and each read comes once its last
// byte has been played: at once, or later when a busy machine holds the recorder up. So the
// read that came soonest after its bytes tells best; a late one places the moment earlier.
std::size_t PlayingAt(const std::vector<Arrival>& arrivals, std::chrono::steady_clock::time_point moment);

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
    // The byte of the recording the sink played at `moment`, by the recording's own clock
    // (above): a recorder that a busy machine holds up does not move it.
    std::size_t PlayingAt(std::chrono::steady_clock::time_point moment);

private:
    std::mutex mutex_;
    std::condition_variable grown_;
    std::vector<std::uint8_t> bytes_;
    std::vector<Arrival> arrivals_;  // one a read
    // Last, so that it stops before what its reader fills goes.
    PipedChild parec_;
};

}  // namespace testsupport
