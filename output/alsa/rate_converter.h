#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace output {

// A sound file's float frames, one or two channels at the file's rate, as the card's signed
// 16-bit stereo frames at its rate; one channel is heard on both sides. At the same rate
// each sample is carried over exactly; at another, through a windowed sinc, band-limited
// to the lower rate. Used on the sound files' thread alone.
class RateConverter {
public:
    RateConverter(std::uint32_t from, std::uint32_t to, std::size_t channels);

    void Put(const float* frames, std::size_t count);
    // Nothing more comes: the last frames held back for the filter come out too.
    void Finish();
    // Appends what is converted so far to `out`, two samples a frame; returns the frames.
    std::size_t Take(std::vector<std::int16_t>& out);

private:
    float Tap(double distance) const;

    std::size_t channels_;
    double step_;       // input frames per output frame
    double cutoff_;     // of the input's band, 1 at its Nyquist frequency
    double halfWidth_;  // input frames on each side of an output frame
    std::vector<float> kernel_;
    std::vector<float> input_;  // interleaved, from the first frame still needed
    double position_;           // of the next output frame, in input frames from input_'s start
    double end_ = -1;           // where the sound ends, once finished
};

}  // namespace output
