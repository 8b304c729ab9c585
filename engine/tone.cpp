#include "engine/tone.h"

#include <cmath>
#include <limits>

#include "engine/sine_samples.h"

namespace engine {
namespace {

constexpr std::int32_t HalfCycle = SampleRate / 2;

// Square and sawtooth read the position within the cycle, fmod(f * i, SampleRate) in
// units of 1 / SampleRate of a cycle. Where f * i cannot overflow and f is not negative
// that is the integer remainder, which a running sum gives without a division.
bool CountsWholeCycles(std::int32_t f) {
    return f >= 0 && f <= std::numeric_limits<std::int32_t>::max() / (SampleRate - 1);
}

// First the positions into `out`, then each turned into its sample: the second pass
// has no carried state, so it vectorizes.
template <typename Sample>
void FromCyclePositions(std::int32_t f, std::int32_t* out, Sample sample) {
    if (!CountsWholeCycles(f)) {
        for (std::int32_t i = 0; i < SampleRate; ++i) {
            out[i] = sample(std::fmod(static_cast<double>(f * i), SampleRate));
        }
        return;
    }
    const std::int32_t step = f % SampleRate;
    std::int32_t position = 0;
    for (std::int32_t i = 0; i < SampleRate; ++i) {
        out[i] = position;
        position += step;
        if (position >= SampleRate) {
            position -= SampleRate;
        }
    }
    for (std::int32_t i = 0; i < SampleRate; ++i) {
        out[i] = sample(static_cast<double>(out[i]));
    }
}

void SquareSamples(std::int32_t f, std::int32_t a, std::int32_t* out) {
    FromCyclePositions(f, out, [a](double b) { return b < HalfCycle ? a : -a; });
}

void SawtoothSamples(std::int32_t f, std::int32_t a, std::int32_t* out) {
    FromCyclePositions(f, out, [a](double b) {
        double v = 2.0 * a * b / SampleRate;
        if (b >= HalfCycle) {
            v = v - 2.0 * a;
        }
        return static_cast<std::int32_t>(v);
    });
}

void SynthesizeChannel(const ChannelSettings& channel, SampleTable& table, SinePath path) {
    const std::int32_t f = channel.frequency;
    const std::int32_t a = channel.amplitude;
    switch (channel.waveKind) {
        case WaveKind::Sine:
            if (path == SinePath::Vector) {
                VectorSineSamples(f, a, table.data(), SampleRate);
            } else {
                PlainSineSamples(f, a, table.data(), SampleRate);
            }
            break;
        case WaveKind::Square: SquareSamples(f, a, table.data()); break;
        case WaveKind::Sawtooth: SawtoothSamples(f, a, table.data()); break;
    }
}

}  // namespace

void SynthesizeChannels(const ToneSettings& settings, SampleTable& channel1, SampleTable& channel2, SinePath path) {
    SynthesizeChannel(settings.channel1, channel1, path);
    SynthesizeChannel(settings.channel2, channel2, path);
}

void SynthesizeChannels(const ToneSettings& settings, SampleTable& channel1, SampleTable& channel2) {
    static const SinePath fastest = VectorSineAvailable() ? SinePath::Vector : SinePath::Plain;
    SynthesizeChannels(settings, channel1, channel2, fastest);
}

}  // namespace engine
