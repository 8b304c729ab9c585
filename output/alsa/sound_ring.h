#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace output {

// Signed 16-bit stereo sound on its way to the card's writer, in a ring of fixed size
// made once, so the writer only copies. Belongs to the card's mix and is touched only under
// its lock.
class SoundRing {
public:
    explicit SoundRing(std::size_t frames) : samples_(frames * 2) {}

    std::size_t Frames() const { return count_ / 2; }
    std::size_t Room() const { return (samples_.size() - count_) / 2; }
    // What does not fit is dropped.
    void Push(const std::int16_t* frames, std::size_t count);
    // Adds the next frames to `out`, clipped to the sample range; silence past the end.
    // Nothing is taken until the ring is started.
    void MixInto(std::int16_t* out, std::size_t frames);
    void Clear();

    // Taken from only once started, so a sound starts with enough queued not to run dry.
    bool started = false;

private:
    std::vector<std::int16_t> samples_;
    std::size_t read_ = 0;
    std::size_t count_ = 0;
};

}  // namespace output
