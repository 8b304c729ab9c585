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

// The sound without the silence around and between it, for counting what was heard.
Bytes SoundOnly(const Bytes& recording);

// The sound of a recording, from its first to its last sound byte, with any silence inside
// it kept: what a comparison takes, so that a gap in a played sound fails it.
Bytes Sound(const Bytes& recording);

// `bytes`, `times` over.
inline Bytes Repeated(const Bytes& bytes, std::size_t times) {
    Bytes out;
    for (std::size_t i = 0; i < times; ++i) {
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// The recording from `start` on.
inline Bytes From(const Bytes& recording, std::size_t start) {
    return Bytes(recording.begin() + static_cast<std::ptrdiff_t>(start), recording.end());
}

// Where the `n`th sound byte (as SoundOnly counts them) lies in the recording.
std::size_t RecordingIndexOfSound(const Bytes& recording, std::size_t n);

// How many bytes at the end are silence.
std::size_t TrailingSilence(const Bytes& recording);

// Where the sound in a recording ends: one past its last non-silent byte, or 0.
std::size_t SoundEnd(const Bytes& recording);

// How far the sound in a recording goes on past its byte `index`: 0 if silent from there.
inline std::size_t SoundAfter(const Bytes& recording, std::size_t index) {
    const std::size_t end = SoundEnd(recording);
    return end > index ? end - index : 0;
}

// Lost capture cycles, the one rule (tests/app/end_to_end.py applies the same, from the
// same variable and limits): a server that loses whole cycles of a recording under load
// (PipeWire drops one graph cycle now and then, even for its own clients) names the cycle's
// size in TONEGEN_TEST_CAPTURE_CYCLE_BYTES. Then, and only then, a recording may lack 1 to
// MostLostCycles whole cycles in a row, either missing or as silence in their place (give or
// take StraySilenceBytes at either end, where the sound's own samples may be silent),
// provided the next ResyncBytes agree again. Any other silence is a gap, and fails.
inline constexpr std::size_t MostLostCycles = 8;
inline constexpr std::size_t ResyncBytes = 64;
inline constexpr std::size_t StraySilenceBytes = 4;

// How far a recording `actual` follows `expected`: the bytes of each that agree, where
// `expected` skips the cycles the recording lost (as above); `lost` counts the bytes skipped.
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
