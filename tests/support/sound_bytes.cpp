#include "sound_bytes.h"

#include <algorithm>
#include <random>

namespace testsupport {

Bytes NoisyBlock(std::size_t count, unsigned seed) {
    std::minstd_rand random(seed);
    std::uniform_int_distribution<int> byte(0, 254);
    Bytes block(count);
    for (auto& b : block) {
        const int value = byte(random);
        b = static_cast<std::uint8_t>(value >= Silence ? value + 1 : value);
    }
    return block;
}

Bytes AsHeard(const Bytes& samples, int channels) {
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

std::size_t TrailingSilence(const Bytes& recording) {
    return recording.size() - SoundEnd(recording);
}

std::size_t SoundEnd(const Bytes& recording) {
    const auto last = std::find_if(recording.rbegin(), recording.rend(), [](std::uint8_t b) { return b != Silence; });
    return static_cast<std::size_t>(recording.rend() - last);
}

std::size_t FirstDifference(const Bytes& actual, const Bytes& expected) {
    const std::size_t n = std::min(actual.size(), expected.size());
    return static_cast<std::size_t>(std::mismatch(actual.begin(), actual.begin() + n, expected.begin()).first -
                                    actual.begin());
}

}  // namespace testsupport
