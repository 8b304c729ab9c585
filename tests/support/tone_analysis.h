// What a float recording of a steady tone tells, one channel at a time: its pitch, its level,
// and its holes, where the wave leaves a continuous sinusoid. For servers that resample or mix
// in float, where the bytes played are not the bytes heard.
#pragma once

#include <cstddef>
#include <vector>

namespace testsupport {

// Below this a float sample counts as silence: far under the quietest step of 8-bit sound.
inline constexpr double SilenceLevel = 1.0 / 1024;
// A silent stretch this long inside a sound is a hole: a sine at any audible level is never
// that long near zero.
inline constexpr double SilentHoleSeconds = 0.001;
// A period between two rising zero crossings this far off the tone's own is a hole: a jump
// of the wave's phase by more than about a fifth of a radian, far beyond the noise of 8-bit
// samples resampled.
inline constexpr double PeriodTolerance = 0.03;

// One channel of interleaved samples.
std::vector<float> ChannelOf(const std::vector<float>& interleaved, int channels, int channel);

// The frames from the first to the last sample above silence; empty when all is silent.
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool Empty() const { return end <= begin; }
};
Span SoundSpan(const std::vector<float>& samples);
// The sounds of a channel, split where it falls silent for `pauseSeconds` or longer.
std::vector<Span> SoundSpans(const std::vector<float>& samples, int rate, double pauseSeconds);

struct Hole {
    double at = 0;      // frame where it starts
    double frames = 0;  // silent: its length; otherwise how far the wave's period was off
    bool silent = false;
};

struct ToneFigures {
    double hz = 0;          // from the mean period of the unbroken zero crossings
    double peakDbfs = -999;
    double rmsDbfs = -999;
    std::vector<Hole> holes;
};

// The figures of one channel's sound within `span`.
ToneFigures Analyse(const std::vector<float>& samples, int rate, Span span);

// Lost capture cycles, as tests/support/sound_bytes.h has the rule: a server that loses whole
// graph cycles of a recording under load (PipeWire does, even for its own clients) gives up 1
// to MostLostCycles cycles of `cycleFrames` in a row, in every channel at once, missing (the
// wave jumps on by that many frames) or as silence in their place. Such holes are the
// server's; the holes of `channels` left over are gaps. `cycleFrames` 0 admits none.
std::vector<Hole> Gaps(const std::vector<ToneFigures>& channels, int rate, std::size_t cycleFrames);

}  // namespace testsupport
