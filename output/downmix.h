#pragma once

#include <cstddef>
#include <vector>

#include "output/file_output.h"

namespace output {

// Stereo from a sound of more channels, for a device that plays two: each front speaker
// on its side at full weight, the centre and the surrounds on both or on their side at
// less, the low-frequency channel left out; then scaled so no sum can pass full scale. A
// 5.1 file's front pair is heard 5.1 dB down.
class StereoDownmix {
public:
    explicit StereoDownmix(const std::vector<Speaker>& speakers);

    // `frames` frames of the speakers' channels from `in` to stereo frames in `out`.
    void Apply(const float* in, std::size_t frames, float* out) const;
    // The weight of input channel `channel` on the left (0) or right (1).
    float Weight(std::size_t side, std::size_t channel) const { return weights_[side][channel]; }

private:
    std::vector<float> weights_[2];
};

}  // namespace output
