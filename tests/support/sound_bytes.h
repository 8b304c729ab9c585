#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/pulse_capture.h"

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// `count` bytes that never equal silence and do not repeat at any short period, so
// a recording shows exactly where they start and which of them arrived.
Bytes NoisyBlock(std::size_t count, unsigned seed);

// What the stereo sink records of 8-bit samples in `channels` channels: mono is
// played on both sides.
Bytes AsHeard(const Bytes& samples, int channels);

// The sound without the silence around and between it. A busy machine can starve
// the stream for a moment; the server fills that gap with silence.
Bytes SoundOnly(const Bytes& recording);

// How many bytes at the end are silence.
std::size_t TrailingSilence(const Bytes& recording);

// Where the sound in a recording ends: one past its last non-silent byte, or 0.
std::size_t SoundEnd(const Bytes& recording);

// How far a recording `actual` follows `expected`: the bytes of each that agree. A server
// that loses whole cycles of a recording under load (PipeWire drops one graph cycle now
// and then, even for its own clients) names the cycle's size in
// TONEGEN_TEST_CAPTURE_CYCLE_BYTES; then `expected` may skip ahead by whole cycles where
// the recording lost them; `lost` counts the bytes skipped.
struct Agreement {
    std::size_t actual = 0;
    std::size_t expected = 0;
    std::size_t lost = 0;
};
Agreement Follow(const Bytes& actual, const Bytes& expected);

// The recording is `expected`, whole (lost capture cycles allowed, as above, and said on
// standard error: the server's, not ours).
bool Matches(const Bytes& actual, const Bytes& expected);

// How much of `expected` the recording `actual` bears out, up to the shorter of the two
// (lost capture cycles counted as borne out, as above).
std::size_t FirstDifference(const Bytes& actual, const Bytes& expected);

}  // namespace testsupport
