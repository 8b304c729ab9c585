#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pulse_capture.h"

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

// Index of the first byte where `actual` differs from `expected`, or the shorter size.
std::size_t FirstDifference(const Bytes& actual, const Bytes& expected);

}  // namespace testsupport
