#pragma once

#include <array>
#include <cstdint>

namespace engine {

// Samples per second, and the length of one synthesized pass (one second).
inline constexpr std::int32_t SampleRate = 22050;
// Copies of that second in the PCM block.
inline constexpr std::int32_t RepeatCount = 10;
// The generator's value for pi; its small error makes the sine drift slightly ahead.
inline constexpr float PiApprox = 3.1416f;

enum class WaveKind : std::int32_t { Sine = 1, Square = 2, Sawtooth = 3 };

enum class OutputMode { Mono, Stereo };

struct ChannelSettings {
    std::int32_t frequency = 0;  // Hz
    std::int32_t amplitude = 0;  // peak sample value
    WaveKind waveKind = WaveKind::Sine;
};

struct ToneSettings {
    ChannelSettings channel1;  // left
    ChannelSettings channel2;  // right
    OutputMode outputMode = OutputMode::Stereo;
};

using SampleTable = std::array<std::int32_t, 250000>;

// Rewrites entries 0 .. SampleRate - 1 of both tables and no others, on the fastest
// sine path this processor runs.
void SynthesizeChannels(const ToneSettings& settings, SampleTable& channel1, SampleTable& channel2);

// How the sine samples are computed. Both paths give the same samples; Vector needs a
// processor that VectorSineAvailable() accepts.
enum class SinePath { Plain, Vector };

void SynthesizeChannels(const ToneSettings& settings, SampleTable& channel1, SampleTable& channel2, SinePath path);

}  // namespace engine
