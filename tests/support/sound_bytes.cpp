/*
 * Makes blocks free of silent bytes, picks the sound out of recordings and compares them with what
 * was expected. Follow walks both sequences side by side; where they part, it tries to step over
 * whole lost cycles before it gives up. Matches and FirstDifference both read its result, once
 * Told has reported any skipped bytes. The cycle's size is read from the environment on each walk,
 * and a size of 0 ends the walk at the first difference.
 */
#include "tests/support/sound_bytes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace testsupport {

Bytes NoisyBlock(std::size_t count, unsigned seed) {
    std::minstd_rand random(seed);
    std::uniform_int_distribution<int> byte(0, 254);
    Bytes block(count);
    for (auto& b : block) {
        const int value = byte(random);
        // Closes up the range around 0x80: 127 stays 127, 128 becomes 129 and 254 becomes 255.
        b = static_cast<std::uint8_t>(value >= Silence ? value + 1 : value);
    }
    return block;
}

Bytes AsHeard(const Bytes& samples, int channels) {
    // Any count other than 2 is taken as mono: 10, 20 becomes 10, 10, 20, 20.
    if (channels == 2) {
        return samples;
    }
    Bytes stereo;
    stereo.reserve(samples.size() * 2);
    for (std::uint8_t s : samples) {
        stereo.push_back(s);
        stereo.push_back(s);
    }
    return stereo;
}

Bytes SoundOnly(const Bytes& recording) {
    Bytes sound;
    std::copy_if(recording.begin(), recording.end(), std::back_inserter(sound),
                 [](std::uint8_t b) { return b != Silence; });
    return sound;
}

Bytes Sound(const Bytes& recording) {
    const auto first = std::find_if(recording.begin(), recording.end(), [](std::uint8_t b) { return b != Silence; });
    if (first == recording.end()) {
        return {};
    }
    return Bytes(first, recording.begin() + static_cast<std::ptrdiff_t>(SoundEnd(recording)));
}

std::size_t RecordingIndexOfSound(const Bytes& recording, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < recording.size(); ++i) {
        // `seen` goes up on sound bytes only, as the silence test comes first. With n or fewer
        // sound bytes the loop runs out and the result is the recording's size.
        if (recording[i] != Silence && seen++ == n) {
            break;
        }
    }
    return i;
}

std::size_t TrailingSilence(const Bytes& recording) {
    return recording.size() - SoundEnd(recording);
}

std::size_t SoundEnd(const Bytes& recording) {
    const auto last = std::find_if(recording.rbegin(), recording.rend(), [](std::uint8_t b) { return b != Silence; });
    // The distance from the reverse end is already one past the byte: a last sound byte at index 2
    // gives 3, and all silence gives 0.
    return static_cast<std::size_t>(recording.rend() - last);
}

namespace {

std::size_t CaptureCycleBytes() {
    const char* cycle = std::getenv("TONEGEN_TEST_CAPTURE_CYCLE_BYTES");
    // Text that is not a number also gives 0, which turns skipping off.
    return cycle == nullptr ? 0 : std::strtoul(cycle, nullptr, 10);
}

std::size_t Agreeing(const Bytes& actual, std::size_t a, const Bytes& expected, std::size_t e) {
    std::size_t n = 0;
    while (a + n < actual.size() && e + n < expected.size() && actual[a + n] == expected[e + n]) {
        ++n;
    }
    return n;
}

// Whether `length` bytes are whole cycles, give or take the sound's own silent samples.
bool WholeCycles(std::size_t length, std::size_t cycle) {
    for (std::size_t k = 1; k <= MostLostCycles; ++k) {
        // The tolerance is added on the left because the sizes are unsigned and a subtraction
        // could wrap. With a cycle of 2048, k = 1 takes 2040 to 2056 bytes.
        if (length + 2 * StraySilenceBytes >= k * cycle && length <= k * cycle + 2 * StraySilenceBytes) {
            return true;
        }
    }
    return false;
}

// Whether the recording goes on as `expected` from `a` and `e`, enough to trust a skip.
bool Resyncs(const Bytes& actual, std::size_t a, const Bytes& expected, std::size_t e) {
    // Callers pass positions already moved ahead, which may lie past the end; the subtractions
    // below would wrap for those.
    if (a > actual.size() || e > expected.size()) {
        return false;
    }
    // Close to either end fewer bytes suffice, but with none left there is no proof, so silence
    // that runs to the recording's end is never skipped.
    const std::size_t need = std::min({ResyncBytes, actual.size() - a, expected.size() - e});
    return need > 0 && Agreeing(actual, a, expected, e) >= need;
}

}  // namespace

Agreement Follow(const Bytes& actual, const Bytes& expected) {
    const std::size_t cycle = CaptureCycleBytes();
    Agreement at;
    for (;;) {
        // Each further round has moved `at.expected` forward, so the loop ends.
        const std::size_t n = Agreeing(actual, at.actual, expected, at.expected);
        at.actual += n;
        at.expected += n;
        if (cycle == 0 || at.actual == actual.size() || at.expected == expected.size()) {
            return at;
        }
        // Silence in the lost cycles' place: both go on after it.
        std::size_t silent = 0;
        while (at.actual + silent < actual.size() && actual[at.actual + silent] == Silence) {
            ++silent;
        }
        if (silent > 0 && WholeCycles(silent, cycle) && Resyncs(actual, at.actual + silent, expected, at.expected + silent)) {
            at.actual += silent;
            at.expected += silent;
            at.lost += silent;
            continue;
        }
        // Or the cycles missing from the recording altogether.
        std::size_t lost = 0;
        // The fewest cycles that fit win. Only `expected` moves: with a cycle of 2048, two lost at
        // byte 5000 take it to 9096 while the recording stays at 5000.
        for (std::size_t k = 1; k <= MostLostCycles && lost == 0; ++k) {
            if (Resyncs(actual, at.actual, expected, at.expected + k * cycle)) {
                lost = k * cycle;
            }
        }
        if (lost == 0) {
            return at;
        }
        at.expected += lost;
        at.lost += lost;
    }
}

namespace {

Agreement Told(const Agreement& at) {
    if (at.lost > 0) {
        std::fprintf(stderr, "note: the recording lost %zu bytes in whole cycles: the server's, not ours\n", at.lost);
    }
    return at;
}

}  // namespace

bool Matches(const Bytes& actual, const Bytes& expected) {
    const Agreement at = Told(Follow(actual, expected));
    // Both must be used up, so a recording that stops short or runs on fails.
    return at.actual == actual.size() && at.expected == expected.size();
}

std::size_t FirstDifference(const Bytes& actual, const Bytes& expected) { return Told(Follow(actual, expected)).expected; }

}  // namespace testsupport
