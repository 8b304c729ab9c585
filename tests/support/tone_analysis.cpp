#include "tests/support/tone_analysis.h"

#include <algorithm>
#include <cmath>

namespace testsupport {

namespace {

// Silence that may lie at either end of lost cycles, where the sound's own samples are near zero.
constexpr double StraySilentFrames = 8;
// As in tests/support/sound_bytes.h.
constexpr std::size_t MostLostCycles = 8;

bool Silent(float sample) { return std::abs(sample) <= SilenceLevel; }

double Decibels(double level) { return level > 0 ? 20 * std::log10(level) : -999; }

// Where the wave rises through zero, to a fraction of a frame; it must first have fallen
// below -`arm`, so noise about zero never counts twice.
std::vector<double> RisingCrossings(const std::vector<float>& samples, Span span, double arm) {
    std::vector<double> crossings;
    bool armed = false;
    for (std::size_t i = span.begin + 1; i < span.end; ++i) {
        armed = armed || samples[i] < -arm;
        if (armed && samples[i - 1] < 0 && samples[i] >= 0) {
            crossings.push_back(static_cast<double>(i - 1) + -samples[i - 1] / (samples[i] - samples[i - 1]));
            armed = false;
        }
    }
    return crossings;
}

std::vector<Hole> SilentHoles(const std::vector<float>& samples, int rate, Span span) {
    std::vector<Hole> holes;
    const auto shortest = static_cast<std::size_t>(SilentHoleSeconds * rate);
    std::size_t run = 0;
    for (std::size_t i = span.begin; i < span.end; ++i) {
        if (Silent(samples[i])) {
            ++run;
            continue;
        }
        if (run >= shortest) {
            holes.push_back({static_cast<double>(i - run), static_cast<double>(run), true});
        }
        run = 0;
    }
    return holes;
}

// Whether the period from `from` to `to` meets a silence. A wave cut off below zero steps up to
// silence, which counts as a rising crossing at the silence's first frame: that period, too,
// belongs to the silence.
bool Within(double from, double to, const std::vector<Hole>& silences) {
    return std::any_of(silences.begin(), silences.end(),
                       [&](const Hole& s) { return s.at <= to + 1 && s.at + s.frames + 1 >= from; });
}

}  // namespace

std::vector<float> ChannelOf(const std::vector<float>& interleaved, int channels, int channel) {
    const auto step = static_cast<std::size_t>(channels);
    std::vector<float> out;
    out.reserve(interleaved.size() / step);
    for (std::size_t i = static_cast<std::size_t>(channel); i < interleaved.size(); i += step) {
        out.push_back(interleaved[i]);
    }
    return out;
}

Span SoundSpan(const std::vector<float>& samples) {
    const auto first = std::find_if_not(samples.begin(), samples.end(), Silent);
    const auto last = std::find_if_not(samples.rbegin(), samples.rend(), Silent);
    if (first == samples.end()) {
        return {};
    }
    return {static_cast<std::size_t>(first - samples.begin()), static_cast<std::size_t>(samples.rend() - last)};
}

std::vector<Span> SoundSpans(const std::vector<float>& samples, int rate, double pauseSeconds) {
    std::vector<Span> spans;
    const auto pause = static_cast<std::size_t>(pauseSeconds * rate);
    std::size_t silentRun = pause;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (Silent(samples[i])) {
            ++silentRun;
            continue;
        }
        if (silentRun >= pause) {
            spans.push_back({i, i + 1});
        }
        spans.back().end = i + 1;
        silentRun = 0;
    }
    return spans;
}

ToneFigures Analyse(const std::vector<float>& samples, int rate, Span span) {
    ToneFigures figures;
    if (span.Empty()) {
        return figures;
    }
    double peak = 0;
    double energy = 0;
    for (std::size_t i = span.begin; i < span.end; ++i) {
        peak = std::max(peak, static_cast<double>(std::abs(samples[i])));
        energy += static_cast<double>(samples[i]) * samples[i];
    }
    figures.peakDbfs = Decibels(peak);
    figures.rmsDbfs = Decibels(std::sqrt(energy / static_cast<double>(span.end - span.begin)));
    figures.holes = SilentHoles(samples, rate, span);

    const std::vector<double> crossings = RisingCrossings(samples, span, peak / 10);
    if (crossings.size() < 3) {
        return figures;
    }
    std::vector<double> periods;
    for (std::size_t k = 1; k < crossings.size(); ++k) {
        periods.push_back(crossings[k] - crossings[k - 1]);
    }
    std::vector<double> sorted = periods;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double period = sorted[sorted.size() / 2];

    const std::vector<Hole> silences = figures.holes;
    double unbroken = 0;
    std::size_t counted = 0;
    for (std::size_t k = 0; k < periods.size(); ++k) {
        if (std::abs(periods[k] - period) <= PeriodTolerance * period) {
            unbroken += periods[k];
            ++counted;
        } else if (!Within(crossings[k], crossings[k + 1], silences)) {
            figures.holes.push_back({crossings[k], periods[k] - period, false});
        }
    }
    figures.hz = counted > 0 ? rate * static_cast<double>(counted) / unbroken : 0;
    std::sort(figures.holes.begin(), figures.holes.end(), [](const Hole& a, const Hole& b) { return a.at < b.at; });
    return figures;
}

namespace {

// Whether `hole` is `lost` frames gone from a tone of `hz`: as long a silence, or a jump by
// as many frames, give or take whole periods.
bool LostFrames(const Hole& hole, double hz, int rate, double lost) {
    if (hole.silent) {
        return std::abs(hole.frames - lost) <= 2 * StraySilentFrames;
    }
    const double period = rate / hz;
    return std::abs(std::remainder(hole.frames + lost, period)) <= PeriodTolerance * period / 2;
}

// The hole in `figures` at `at`, give or take a period.
const Hole* HoleNear(const ToneFigures& figures, double at, int rate) {
    for (const Hole& hole : figures.holes) {
        if (std::abs(hole.at - at) <= rate / figures.hz) {
            return &hole;
        }
    }
    return nullptr;
}

bool LostCaptureCycles(const std::vector<ToneFigures>& channels, double at, int rate, std::size_t cycleFrames) {
    for (std::size_t k = 1; k <= MostLostCycles && cycleFrames > 0; ++k) {
        const bool everywhere = std::all_of(channels.begin(), channels.end(), [&](const ToneFigures& figures) {
            const Hole* hole = HoleNear(figures, at, rate);
            return hole != nullptr && LostFrames(*hole, figures.hz, rate, static_cast<double>(k * cycleFrames));
        });
        if (everywhere) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<Hole> Gaps(const std::vector<ToneFigures>& channels, int rate, std::size_t cycleFrames) {
    std::vector<Hole> gaps;
    for (const ToneFigures& figures : channels) {
        for (const Hole& hole : figures.holes) {
            if (!LostCaptureCycles(channels, hole.at, rate, cycleFrames)) {
                gaps.push_back(hole);
            }
        }
    }
    return gaps;
}

}  // namespace testsupport
