/*
 * Folds interleaved frames of many channels into stereo through a table of weights worked out
 * once. The constructor looks up each speaker's share, splits the centre and surround shares among
 * the speakers of that kind on a side, and scales both sides together. Apply then only multiplies
 * and adds, so its input channels must stand in the order of the speaker list given to the
 * constructor.
 */
#include "output/downmix.h"

#include <algorithm>
#include <numeric>

namespace output {

namespace {

constexpr float FrontWeight = 1.0f;
// Each shared by the speakers of its kind that a side has, so that no layout takes the front
// pair further down than 5.1 dB.
constexpr float NearWeight = 0.4f;      // the centre, and the speakers beside it
constexpr float SurroundWeight = 0.4f;  // the rear and side speakers

enum Side : unsigned { Left = 1, Right = 2, Both = Left | Right };

enum class Kind { Front, Near, Surround, None };

struct Share {
    unsigned sides = 0;
    float weight = 0;
    Kind kind = Kind::None;
};

Share ShareOf(Speaker speaker) {
    switch (speaker) {
        case Speaker::Mono: return {Both, FrontWeight, Kind::Front};
        case Speaker::FrontLeft: return {Left, FrontWeight, Kind::Front};
        case Speaker::FrontRight: return {Right, FrontWeight, Kind::Front};
        case Speaker::FrontCenter: return {Both, NearWeight, Kind::Near};
        case Speaker::FrontLeftOfCenter: return {Left, NearWeight, Kind::Near};
        case Speaker::FrontRightOfCenter: return {Right, NearWeight, Kind::Near};
        case Speaker::RearLeft:
        case Speaker::SideLeft: return {Left, SurroundWeight, Kind::Surround};
        case Speaker::RearRight:
        case Speaker::SideRight: return {Right, SurroundWeight, Kind::Surround};
        case Speaker::RearCenter: return {Both, SurroundWeight, Kind::Surround};
        case Speaker::LowFrequency:
        case Speaker::Other: break;
    }
    // No side and no weight: such a channel adds nothing to either sum.
    return {};
}

}  // namespace

StereoDownmix::StereoDownmix(const std::vector<Speaker>& speakers) {
    for (std::size_t side = 0; side < 2; ++side) {
        const unsigned mask = side == 0 ? Left : Right;
        const auto onThisSide = [&](Kind kind) {
            return std::count_if(speakers.begin(), speakers.end(), [&](Speaker s) {
                const Share share = ShareOf(s);
                return share.kind == kind && (share.sides & mask) != 0;
            });
        };
        for (Speaker speaker : speakers) {
            const Share share = ShareOf(speaker);
            float weight = (share.sides & mask) != 0 ? share.weight : 0.0f;
            // With a centre and a left-of-centre speaker, the left side takes 0.4 / 2 = 0.2 of
            // each. The count is at least one here, since the speaker itself is in it.
            if (weight > 0 && share.kind != Kind::Front) {
                weight /= static_cast<float>(onThisSide(share.kind));
            }
            // A speaker not heard on this side gets a zero, so that a weight's index stays its
            // channel's index.
            weights_[side].push_back(weight);
        }
    }
    // One divisor for both sides keeps their balance. For 5.1 each side sums to 1 + 0.4 + 0.4 =
    // 1.8, so the front weight becomes about 0.56 and the others about 0.22.
    const float loudest = std::max(std::accumulate(weights_[0].begin(), weights_[0].end(), 0.0f),
                                   std::accumulate(weights_[1].begin(), weights_[1].end(), 0.0f));
    if (loudest > 1.0f) {
        for (auto& side : weights_) {
            for (float& weight : side) {
                weight /= loudest;
            }
        }
    }
}

void StereoDownmix::Apply(const float* in, std::size_t frames, float* out) const {
    const std::size_t channels = weights_[0].size();
    for (std::size_t f = 0; f < frames; ++f) {
        const float* frame = in + f * channels;
        for (std::size_t side = 0; side < 2; ++side) {
            float sum = 0;
            for (std::size_t c = 0; c < channels; ++c) {
                sum += weights_[side][c] * frame[c];
            }
            // The left sum is stored before the right one reads the frame, so `out` must not
            // overlap `in`.
            out[f * 2 + side] = sum;
        }
    }
}

}  // namespace output
