// What a tone restart costs the user-interface thread, on each tone device: straight on the
// sound server, and through SDL on its dummy driver. The PulseAudio rows
// are skipped when no server is reachable (run them under tests/support/pulse-server with
// PULSE_SERVER pointing at it). Times are wall-clock time of the calling thread; "restarts"
// is restarts per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/pcm_block.h"
#include "engine/tone.h"
#include "engine/tone_ranges.h"
#include "output/program.h"
#include "output/pulse/pulse_tone_device.h"
#include "output/sdl/sdl_tone_device.h"
#include "tests/support/played_block.h"
#include "tests/support/stand_ins.h"

namespace {

using engine::OutputMode;

const engine::ToneSettings DefaultTones{
    {engine::DefaultFrequency1, engine::DefaultAmplitude, engine::WaveKind::Sine},
    {engine::DefaultFrequency2, engine::DefaultAmplitude, engine::WaveKind::Sine},
    OutputMode::Stereo};

enum class Device { Server, SdlDummy };

std::unique_ptr<output::AudioBackend> Make(Device device) {
    if (device == Device::Server) {
        return std::make_unique<output::PulseToneDevice>(std::make_shared<output::PulseConnection>());
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return std::make_unique<output::SdlToneDevice>(std::make_shared<output::SdlOutput>());
}

void CountRestarts(benchmark::State& state) {
    state.counters["restarts"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The device's part of a restart, as the wave output calls it, with a block built beforehand.
void DeviceRestart(benchmark::State& state, Device device, bool alternateModes) {
    const auto backend = Make(device);
    const std::vector<std::uint8_t> block = testsupport::PlayedBlock(DefaultTones);
    const output::LoopBuffer buffer{block.data(), static_cast<std::uint32_t>(engine::PlayedBytes),
                                    output::LoopBegin | output::LoopEnd, output::LoopCount};
    const output::WaveFormat formats[] = {output::FormatFor(OutputMode::Stereo), output::FormatFor(OutputMode::Mono)};
    if (!backend->Open(output::FirstDevice, formats[0]) || !backend->Write(buffer)) {
        state.SkipWithError("no device here");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        if (alternateModes) {
            next = 1 - next;
        }
        backend->Reset();
        backend->Close();
        if (!backend->Open(output::FirstDevice, formats[next]) || !backend->Write(buffer)) {
            state.SkipWithError("the restart did not play");
            break;
        }
    }
    backend->Reset();
    backend->Close();
    CountRestarts(state);
}

// A whole restart after a setting change: stop, synthesize, build, open, write; with a
// change between mono and stereo before every other one when `alternateModes`.
void WholeRestart(benchmark::State& state, Device device, bool alternateModes) {
    output::Program program(
        {Make(device), std::make_unique<testsupport::SilentPlayer>(), std::make_unique<output::HeapAllocator>()});
    engine::ToneSettings& settings = program.Settings();
    settings = DefaultTones;
    output::WaveOutput& wave = program.Output();
    testsupport::CountingOwner owner;
    wave.StartOutput(owner);
    if (!wave.DeviceOpen()) {
        state.SkipWithError("no device here");
        return;
    }
    for (auto _ : state) {
        if (alternateModes) {
            settings.outputMode = settings.outputMode == OutputMode::Stereo ? OutputMode::Mono : OutputMode::Stereo;
        }
        wave.RestartIfPlaying(owner);
    }
    if (!wave.DeviceOpen()) {
        state.SkipWithError("a restart did not play");
    }
    wave.StopAndClearPlaying();
    CountRestarts(state);
}

BENCHMARK_CAPTURE(WholeRestart, server_same_mode, Device::Server, false)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WholeRestart, server_mode_change, Device::Server, true)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WholeRestart, sdl_dummy_same_mode, Device::SdlDummy, false)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DeviceRestart, server, Device::Server, false)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DeviceRestart, server_mode_change, Device::Server, true)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DeviceRestart, sdl_dummy, Device::SdlDummy, false)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
