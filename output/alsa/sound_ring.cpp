/*
 * Holds queued samples in a ring where read_ and count_ alone give the write position. Both are in
 * samples, not frames, and move by even amounts, so left and right stay paired.
 */
#include "output/alsa/sound_ring.h"

#include <algorithm>
#include <limits>

namespace output {

void SoundRing::Push(const std::int16_t* frames, std::size_t count) {
    std::size_t samples = std::min(count, Room()) * 2;
    // In a ring of 8 samples with read_ 6 and count_ 4, writing starts at (6 + 4) % 8 = 2.
    std::size_t write = (read_ + count_) % samples_.size();
    count_ += samples;
    while (samples > 0) {
        const std::size_t run = std::min(samples, samples_.size() - write);
        std::copy_n(frames, run, samples_.begin() + static_cast<std::ptrdiff_t>(write));
        frames += run;
        samples -= run;
        write = (write + run) % samples_.size();
    }
}

void SoundRing::MixInto(std::int16_t* out, std::size_t frames) {
    if (!started) {
        return;
    }
    // When fewer are queued, the rest of out keeps what it held.
    std::size_t samples = std::min(frames * 2, count_);
    count_ -= samples;
    while (samples > 0) {
        const std::size_t run = std::min(samples, samples_.size() - read_);
        for (std::size_t i = 0; i < run; ++i) {
            // Summed as int, so 30000 + 10000 clips to 32767 instead of wrapping.
            const int sum = out[i] + samples_[read_ + i];
            out[i] = static_cast<std::int16_t>(std::clamp<int>(sum, std::numeric_limits<std::int16_t>::min(),
                                                               std::numeric_limits<std::int16_t>::max()));
        }
        out += run;
        samples -= run;
        read_ = (read_ + run) % samples_.size();
    }
}

void SoundRing::Clear() {
    read_ = 0;
    count_ = 0;
    started = false;
}

}  // namespace output
