// One restart's engine work: synthesize both channels, then pack the block.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/pcm_block.h"
#include "engine/tone.h"

namespace {

void RestartEngineWork(benchmark::State& state, engine::ChannelSettings ch1, engine::ChannelSettings ch2,
                       engine::OutputMode mode) {
    const engine::ToneSettings settings{ch1, ch2, mode};
    auto channel1 = std::make_unique<engine::SampleTable>();
    auto channel2 = std::make_unique<engine::SampleTable>();
    std::vector<std::uint8_t> block(engine::PcmBlockBytes);
    for (auto _ : state) {
        engine::SynthesizeChannels(settings, *channel1, *channel2);
        engine::BuildPcmBlock(mode, *channel1, *channel2, block.data());
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
}

void PackOnly(benchmark::State& state, engine::OutputMode mode) {
    auto channel1 = std::make_unique<engine::SampleTable>();
    auto channel2 = std::make_unique<engine::SampleTable>();
    engine::SynthesizeChannels({{400, 50, engine::WaveKind::Sine}, {398, 50, engine::WaveKind::Sine}, mode},
                               *channel1, *channel2);
    std::vector<std::uint8_t> block(engine::PcmBlockBytes);
    for (auto _ : state) {
        engine::BuildPcmBlock(mode, *channel1, *channel2, block.data());
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
}

using engine::OutputMode;
using engine::WaveKind;

BENCHMARK_CAPTURE(RestartEngineWork, defaults_stereo, {400, 50, WaveKind::Sine}, {398, 50, WaveKind::Sine},
                  OutputMode::Stereo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RestartEngineWork, defaults_mono, {400, 50, WaveKind::Sine}, {398, 50, WaveKind::Sine},
                  OutputMode::Mono)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RestartEngineWork, loud_2000hz_stereo, {2000, 125, WaveKind::Sine}, {2000, 125, WaveKind::Sine},
                  OutputMode::Stereo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RestartEngineWork, loud_2000hz_mono, {2000, 125, WaveKind::Sine}, {2000, 125, WaveKind::Sine},
                  OutputMode::Mono)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PackOnly, stereo, OutputMode::Stereo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PackOnly, mono, OutputMode::Mono)->Unit(benchmark::kMicrosecond);

}  // namespace
