#include "engine/tone.h"

#include <cmath>

namespace engine {
namespace {

constexpr std::int32_t HalfCycle = SampleRate / 2;

std::int32_t SineSample(std::int32_t f, std::int32_t a, std::int32_t i) {
    // Kept in this exact order and precision: the samples are compared bit for bit.
    const double x = 2.0 * static_cast<double>(PiApprox) * f * i / SampleRate;
    return static_cast<std::int32_t>(std::sin(x) * a);
}

// Position within the cycle, in units of 1 / SampleRate of a cycle.
double CyclePosition(std::int32_t f, std::int32_t i) {
    return std::fmod(static_cast<double>(f * i), SampleRate);
}

std::int32_t SquareSample(std::int32_t f, std::int32_t a, std::int32_t i) {
    return CyclePosition(f, i) < HalfCycle ? a : -a;
}

std::int32_t SawtoothSample(std::int32_t f, std::int32_t a, std::int32_t i) {
    const double b = CyclePosition(f, i);
    double v = 2.0 * a * b / SampleRate;
    if (b >= HalfCycle) {
        v = v - 2.0 * a;
    }
    return static_cast<std::int32_t>(v);
}

void SynthesizeChannel(const ChannelSettings& channel, SampleTable& table) {
    const std::int32_t f = channel.frequency;
    const std::int32_t a = channel.amplitude;
    for (std::int32_t i = 0; i < SampleRate; ++i) {
        switch (channel.waveKind) {
            case WaveKind::Sine: table[i] = SineSample(f, a, i); break;
            case WaveKind::Square: table[i] = SquareSample(f, a, i); break;
            case WaveKind::Sawtooth: table[i] = SawtoothSample(f, a, i); break;
        }
    }
}

}  // namespace

void SynthesizeChannels(const ToneSettings& settings, SampleTable& channel1, SampleTable& channel2) {
    SynthesizeChannel(settings.channel1, channel1);
    SynthesizeChannel(settings.channel2, channel2);
}

}  // namespace engine
