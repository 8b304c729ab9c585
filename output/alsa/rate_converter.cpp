/*
 * Steps position_ through the input gathered by Put, making one output frame per step. At unequal
 * rates Take weighs the frames around position_ with a kernel the constructor tables, then drops
 * those behind its reach. Finish goes once, after the last Put, and a Take must follow it to bring
 * out the tail.
 */
#include "output/alsa/rate_converter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace output {

namespace {

// Zero crossings of the sinc on each side: about 80 dB down past the band.
constexpr double Crossings = 8;
constexpr double KernelStepsPerFrame = 512;

std::int16_t Sample(float x) {
    const long scaled = std::lrint(std::clamp(x, -1.0F, 1.0F) * 32768.0F);
    // 1.0 scales to 32768, one past the top, and becomes 32767; -1.0 fits as -32768.
    return static_cast<std::int16_t>(std::min<long>(scaled, std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

// From 96000 to 48000, step_ is 2, cutoff_ 0.5 and halfWidth_ 16: the kernel widens as the band
// narrows.
RateConverter::RateConverter(std::uint32_t from, std::uint32_t to, std::size_t channels)
    : channels_(channels),
      step_(static_cast<double>(from) / to),
      cutoff_(std::min(1.0, static_cast<double>(to) / from)),
      halfWidth_(from == to ? 0 : Crossings / cutoff_) {
    // Silence before the first frame, so the first output frame is the first input frame's.
    const auto lead = static_cast<std::size_t>(std::ceil(halfWidth_));
    input_.assign(lead * channels_, 0.0F);
    position_ = static_cast<double>(lead);
    if (halfWidth_ == 0) {
        return;
    }
    // A Blackman window over the band-limited sinc, tabled by distance.
    kernel_.resize(static_cast<std::size_t>(halfWidth_ * KernelStepsPerFrame) + 2);
    for (std::size_t i = 0; i < kernel_.size(); ++i) {
        const double x = static_cast<double>(i) / KernelStepsPerFrame;
        // The clamp makes the window end at 0.42 - 0.5 + 0.08 = 0, also for the spare last entry
        // that Tap interpolates towards.
        const double t = std::min(x / halfWidth_, 1.0);
        const double window = 0.42 + 0.5 * std::cos(std::numbers::pi * t) + 0.08 * std::cos(2 * std::numbers::pi * t);
        const double arg = std::numbers::pi * cutoff_ * x;
        const double sinc = x == 0 ? 1.0 : std::sin(arg) / arg;
        kernel_[i] = static_cast<float>(cutoff_ * sinc * window);
    }
}

float RateConverter::Tap(double distance) const {
    const double at = std::abs(distance) * KernelStepsPerFrame;
    const auto i = static_cast<std::size_t>(at);
    if (i + 1 >= kernel_.size()) {
        return 0.0F;
    }
    const auto fraction = static_cast<float>(at - static_cast<double>(i));
    return kernel_[i] + (kernel_[i + 1] - kernel_[i]) * fraction;
}

void RateConverter::Put(const float* frames, std::size_t count) {
    input_.insert(input_.end(), frames, frames + count * channels_);
}

void RateConverter::Finish() {
    end_ = static_cast<double>(input_.size() / channels_);
    // Silence stands in for the frames the filter reaches past the end; end_ is taken before it is
    // added, so no output frame starts in it.
    input_.resize(input_.size() + (static_cast<std::size_t>(std::ceil(halfWidth_)) + 1) * channels_, 0.0F);
}

std::size_t RateConverter::Take(std::vector<std::int16_t>& out) {
    const auto frames = static_cast<double>(input_.size() / channels_);
    // Until finished, an output frame waits for its whole right side: with 108 frames and a
    // halfWidth_ of 8, positions below 99 are made.
    const double last = end_ >= 0 ? end_ : frames - (halfWidth_ == 0 ? 0 : halfWidth_ + 1);
    std::size_t made = 0;
    float sums[2];
    while (position_ < last) {
        if (halfWidth_ == 0) {
            const auto at = static_cast<std::size_t>(position_) * channels_;
            std::copy_n(input_.begin() + static_cast<std::ptrdiff_t>(at), channels_, sums);
        } else {
            // Not below 0: the lead and the trimming at the end of Take leave at least halfWidth_
            // frames before position_.
            const auto first = static_cast<std::size_t>(std::ceil(position_ - halfWidth_));
            const auto past = std::min(static_cast<std::size_t>(std::floor(position_ + halfWidth_)) + 1,
                                       input_.size() / channels_);
            sums[0] = sums[1] = 0.0F;
            for (std::size_t f = first; f < past; ++f) {
                const float tap = Tap(static_cast<double>(f) - position_);
                for (std::size_t c = 0; c < channels_; ++c) {
                    sums[c] += tap * input_[f * channels_ + c];
                }
            }
        }
        out.push_back(Sample(sums[0]));
        out.push_back(Sample(sums[channels_ == 1 ? 0 : 1]));
        ++made;
        position_ += step_;
    }
    // What no later frame needs is let go.
    const auto keep = static_cast<std::size_t>(std::max(0.0, std::floor(position_ - halfWidth_)));
    // At position_ 20.5 with halfWidth_ 8, 12 frames go and position_ becomes 8.5; end_ shifts
    // alike to stay on the same frame.
    input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(keep * channels_));
    position_ -= static_cast<double>(keep);
    if (end_ >= 0) {
        end_ -= static_cast<double>(keep);
    }
    return made;
}

}  // namespace output
