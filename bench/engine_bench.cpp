// One restart's engine work (synthesize both channels, then pack the block), beside the
// plain loop it replaces, measured in the same run: compare the two, not the absolute times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/pcm_block.h"
#include "engine/sine_samples.h"
#include "engine/tone.h"

namespace {

using engine::OutputMode;
using engine::WaveKind;

// The straightforward loops: one std::sin or std::fmod per sample, then byte by byte.
void PlainChannel(const engine::ChannelSettings& channel, engine::SampleTable& table) {
    const std::int32_t f = channel.frequency;
    const std::int32_t a = channel.amplitude;
    for (std::int32_t i = 0; i < engine::SampleRate; ++i) {
        switch (channel.waveKind) {
            case WaveKind::Sine:
                // The same order of operations as the engine's SinePhase, because another order
                // could round differently; the cast cuts toward zero.
                table[i] = static_cast<std::int32_t>(
                    std::sin(2.0 * static_cast<double>(engine::PiApprox) * f * i / engine::SampleRate) * a);
                break;
            case WaveKind::Square:
                // The remainder is the place in the cycle, from 0 up to SampleRate. At 440 Hz and
                // 22,050 samples a second, sample 25 gives 11,000, below the half at 11,025, so
                // +a; sample 26 gives 11,440, so -a.
                table[i] = std::fmod(static_cast<double>(f * i), engine::SampleRate) < engine::SampleRate / 2 ? a : -a;
                break;
            case WaveKind::Sawtooth: {
                const double b = std::fmod(static_cast<double>(f * i), engine::SampleRate);
                // Climbs from 0 toward a in the first half cycle, then drops to -a and climbs back
                // to 0. With 441 Hz and amplitude 100, sample 10 has b = 4,410 and gives 40;
                // sample 30 has b = 13,230 and gives 120 - 200 = -80.
                double v = 2.0 * a * b / engine::SampleRate;
                table[i] = static_cast<std::int32_t>(b >= engine::SampleRate / 2 ? v - 2.0 * a : v);
                break;
            }
        }
    }
}

// Writes the same layout as engine::BuildPcmBlock: one second packed sample by sample, then
// copied. The block must have room for RepeatCount seconds in the given mode.
void PlainPack(OutputMode mode, const engine::SampleTable& ch1, const engine::SampleTable& ch2, std::uint8_t* block) {
    const std::size_t second = mode == OutputMode::Stereo ? engine::SampleRate * 2 : engine::SampleRate;
    std::uint8_t* out = block;
    // A sample keeps its low 8 bits and moves up by 128: -50 becomes 206, then 334, which wraps to
    // 78. Only the mono sum is clamped first, so 125 + 125 ends as 127 and is stored as 255.
    for (std::int32_t i = 0; i < engine::SampleRate; ++i) {
        if (mode == OutputMode::Stereo) {
            *out++ = static_cast<std::uint8_t>(static_cast<std::uint8_t>(ch1[i]) + 128);
            *out++ = static_cast<std::uint8_t>(static_cast<std::uint8_t>(ch2[i]) + 128);
        } else {
            *out++ = static_cast<std::uint8_t>(static_cast<std::uint8_t>(std::clamp(ch1[i] + ch2[i], -128, 127)) + 128);
        }
    }
    // Starts at 1 because the first second is already in place; each copy reads that second and
    // lands past it, so the ranges do not overlap.
    for (int copy = 1; copy < engine::RepeatCount; ++copy) {
        std::copy(block, block + second, block + copy * second);
    }
}

// ProgramPlainSine packs as Program does but asks for the plain sine, so the gain from the vector
// sine can be told from the rest.
enum class Engine { PlainLoop, Program, ProgramPlainSine };

void RestartEngineWork(benchmark::State& state, Engine engineUsed, engine::ToneSettings settings) {
    // Without the vector sine the Program row has no faster sine to show, so the label warns
    // whoever compares it with the others.
    if (engineUsed == Engine::Program && !engine::VectorSineAvailable()) {
        state.SetLabel("no AVX2 here: plain sine");
    }
    // Allocated once, before the timed loop, so the rows count only synthesis and packing. The
    // block has room for stereo; mono fills half of it.
    auto channel1 = std::make_unique<engine::SampleTable>();
    auto channel2 = std::make_unique<engine::SampleTable>();
    std::vector<std::uint8_t> block(engine::PcmBlockBytes);
    for (auto _ : state) {
        switch (engineUsed) {
            case Engine::PlainLoop:
                PlainChannel(settings.channel1, *channel1);
                PlainChannel(settings.channel2, *channel2);
                PlainPack(settings.outputMode, *channel1, *channel2, block.data());
                break;
            case Engine::Program:
                engine::SynthesizeChannels(settings, *channel1, *channel2);
                engine::BuildPcmBlock(settings.outputMode, *channel1, *channel2, block.data());
                break;
            case Engine::ProgramPlainSine:
                engine::SynthesizeChannels(settings, *channel1, *channel2, engine::SinePath::Plain);
                engine::BuildPcmBlock(settings.outputMode, *channel1, *channel2, block.data());
                break;
        }
        // Nothing reads the block, so these two make the compiler treat its bytes as used;
        // otherwise it could drop the work being timed.
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
}

const engine::ToneSettings DefaultsStereo{{400, 50, WaveKind::Sine}, {398, 50, WaveKind::Sine}, OutputMode::Stereo};
const engine::ToneSettings DefaultsMono{{400, 50, WaveKind::Sine}, {398, 50, WaveKind::Sine}, OutputMode::Mono};
// The two equal tones peak together near 250, well past 127, so this case keeps the mono clamp
// busy.
const engine::ToneSettings Loud2000Mono{{2000, 125, WaveKind::Sine}, {2000, 125, WaveKind::Sine}, OutputMode::Mono};
const engine::ToneSettings SquareSawtooth{{440, 125, WaveKind::Square}, {441, 100, WaveKind::Sawtooth},
                                          OutputMode::Stereo};

// Registers three rows for one settings value, named after it, such as defaults_stereo_plain_loop.
// The last registration has no semicolon; the line using the macro supplies it.
#define ENGINE_CASE(name, settings)                                                                        \
    BENCHMARK_CAPTURE(RestartEngineWork, name##_plain_loop, Engine::PlainLoop, settings)                   \
        ->Unit(benchmark::kMicrosecond);                                                                   \
    BENCHMARK_CAPTURE(RestartEngineWork, name##_program, Engine::Program, settings)                        \
        ->Unit(benchmark::kMicrosecond);                                                                   \
    BENCHMARK_CAPTURE(RestartEngineWork, name##_program_plain_sine, Engine::ProgramPlainSine, settings)    \
        ->Unit(benchmark::kMicrosecond)

ENGINE_CASE(defaults_stereo, DefaultsStereo);
ENGINE_CASE(defaults_mono, DefaultsMono);
ENGINE_CASE(loud_2000hz_mono, Loud2000Mono);
ENGINE_CASE(square_sawtooth, SquareSawtooth);

}  // namespace
