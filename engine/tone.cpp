#include "engine/tone.h"

#include <cmath>
#include <limits>

#include "engine/sine_samples.h"

namespace engine {
namespace {

constexpr std::int32_t HalfCycle = SampleRate / 2;

// `b` is the position in the cycle; `secondHalf` whether it is at HalfCycle or past it,
// told apart beforehand so that no floating-point comparison stands in the loops.
std::int32_t SquareSample(std::int32_t a, bool secondHalf) { return secondHalf ? -a : a; }

std::int32_t SawtoothSample(std::int32_t a, double b, bool secondHalf) {
    // v - 0.0 is v to the bit, so the second half's shift is chosen without a branch.
    const double v = 2.0 * a * b / SampleRate;
    return static_cast<std::int32_t>(v - (secondHalf ? 2.0 * a : 0.0));
}

// Square and sawtooth read the position within the cycle, fmod(f * i, SampleRate) in
// units of 1 / SampleRate of a cycle. Where f * i cannot overflow and f is not negative
// that is the integer remainder, which vectorizes where fmod does not.
bool CountsWholeCycles(std::int32_t f) {
    return f >= 0 && f <= std::numeric_limits<std::int32_t>::max() / (SampleRate - 1);
}

double CyclePosition(std::int32_t f, std::int32_t i) { return std::fmod(static_cast<double>(f * i), SampleRate); }

// Built twice, for AVX2 and for any x86-64, and chosen when the program loads: the same
// arithmetic, more lanes at a time where the processor has them. ENGINE_PLAIN_PATHS keeps
// only the second, for the tests.
#if defined(__x86_64__) && !defined(ENGINE_PLAIN_PATHS)
#define ANY_VECTOR_WIDTH __attribute__((target_clones("avx2", "default")))
#else
#define ANY_VECTOR_WIDTH
#endif

ANY_VECTOR_WIDTH void SquareSamples(std::int32_t f, std::int32_t a, std::int32_t* out) {
    if (!CountsWholeCycles(f)) {
        for (std::int32_t i = 0; i < SampleRate; ++i) {
            out[i] = SquareSample(a, CyclePosition(f, i) >= HalfCycle);
        }
        return;
    }
    for (std::int32_t i = 0; i < SampleRate; ++i) {
        out[i] = SquareSample(a, f * i % SampleRate >= HalfCycle);
    }
}

ANY_VECTOR_WIDTH void SawtoothSamples(std::int32_t f, std::int32_t a, std::int32_t* out) {
    if (!CountsWholeCycles(f)) {
        for (std::int32_t i = 0; i < SampleRate; ++i) {
            const double b = CyclePosition(f, i);
            out[i] = SawtoothSample(a, b, b >= HalfCycle);
        }
        return;
    }
    for (std::int32_t i = 0; i < SampleRate; ++i) {
        const std::int32_t b = f * i % SampleRate;
        out[i] = SawtoothSample(a, static_cast<double>(b), b >= HalfCycle);
    }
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
