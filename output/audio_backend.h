#pragma once

#include <cstdint>

#include "engine/tone.h"

namespace output {

// The wave format record, field for field.
struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;

    friend bool operator==(const WaveFormat&, const WaveFormat&) = default;
};

inline constexpr std::uint16_t PcmFormatTag = 1;

// 8-bit PCM at the engine's rate: one channel for mono, two for stereo.
WaveFormat FormatFor(engine::OutputMode mode);

// What every device plays: 8-bit PCM in one or two channels.
bool Playable(const WaveFormat& format);

inline constexpr std::uint32_t LoopBegin = 4;
inline constexpr std::uint32_t LoopEnd = 8;

// The desktop's default output.
inline constexpr std::uint32_t FirstDevice = 0;

// One buffer handed to the device: `length` bytes from `data`, played `loops` times.
struct LoopBuffer {
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    std::uint32_t flags = 0;
    std::uint32_t loops = 0;
};

// The sound device as the wave output sees it. One device at a time.
//
// A restart is Reset, Close, Open, Write in a row, at every step of a scroll-bar drag, and
// must not be heard as a gap. So a device may keep what it needs across it:
// - Reset stops the buffer at once for the caller: the device reads no more of it, and
//   the buffer may go. What is already on its way to the speaker may still sound for a
//   moment (a server empties its queue shortly after, unless a Write comes first, whose
//   sound then replaces it without a gap).
// - Close gives the device up: Open may succeed again at once. The stream under it may stay
//   for a moment for the next Open, and is closed once nothing sounds on it.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // False when the device did not open, and always while it is already open.
    // A failure's reason goes to standard error.
    virtual bool Open(std::uint32_t deviceNumber, const WaveFormat& format) = 0;
    // Starts playing at once. The data is read until Reset and must not change before.
    // False when nothing plays.
    virtual bool Write(const LoopBuffer& buffer) = 0;
    virtual void Reset() = 0;
    virtual void Close() = 0;
    // True after an Open that failed because the sound server is there but does not
    // answer: another device would only wait on the same server.
    virtual bool Unanswered() const { return false; }
};

}  // namespace output
