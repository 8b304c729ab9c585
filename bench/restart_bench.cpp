// What a tone restart costs the user-interface thread, on SDL's dummy driver and on
// PulseAudio (skipped when no server is reachable, e.g. run it under
// tests/support/pulse-server and point PULSE_SERVER at it). The time per iteration is
// wall-clock time of the calling thread; "restarts" is restarts per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/pcm_block.h"
#include "engine/tone.h"
#include "output/sdl_audio_backend.h"
#include "output/wave_output.h"

namespace {

using engine::OutputMode;

const engine::ToneSettings DefaultTones{{400, 50, engine::WaveKind::Sine}, {398, 50, engine::WaveKind::Sine},
                                        OutputMode::Stereo};

class SilentPlayer final : public output::SoundPlayer {
public:
    void PlayOnce(const std::string&) override {}
    void PlayLooping(const std::string&) override {}
    void Stop() override {}
};

class QuietOwner final : public output::WaveOwner {
public:
    void ShowMessage(const std::string&, const std::string&, output::MessageButtons, output::MessageIcon) override {}
    void SetCaption(const std::string&) override {}
    void DrawScopesNow() override {}
};

std::vector<std::uint8_t> DefaultBlock() {
    auto channel1 = std::make_unique<engine::SampleTable>();
    auto channel2 = std::make_unique<engine::SampleTable>();
    engine::SynthesizeChannels(DefaultTones, *channel1, *channel2);
    std::vector<std::uint8_t> block(engine::PcmBlockBytes);
    engine::BuildPcmBlock(DefaultTones.outputMode, *channel1, *channel2, block.data());
    return block;
}

void CountRestarts(benchmark::State& state) {
    state.counters["restarts"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The device's part of a restart, as the wave output calls it, with a block built beforehand.
// Alternating modes, every restart opens a new SDL device.
void DeviceRestart(benchmark::State& state, const char* driver, bool alternateModes) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    const std::vector<std::uint8_t> block = DefaultBlock();
    const output::LoopBuffer buffer{block.data(), static_cast<std::uint32_t>(engine::PlayedBytes),
                                    output::LoopBegin | output::LoopEnd, output::LoopCount};
    const output::WaveFormat formats[] = {output::FormatFor(OutputMode::Stereo), output::FormatFor(OutputMode::Mono)};
    output::SdlAudioBackend backend;
    if (!backend.Open(output::FirstDevice, formats[0]) || !backend.Write(buffer)) {
        state.SkipWithError("no device on this driver");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        if (alternateModes) {
            next = 1 - next;
        }
        backend.Reset();
        backend.Close();
        if (!backend.Open(output::FirstDevice, formats[next]) || !backend.Write(buffer)) {
            state.SkipWithError("the restart did not play");
            break;
        }
    }
    backend.Reset();
    backend.Close();
    CountRestarts(state);
}

// A whole restart after a setting change: stop, synthesize, build, open, write.
void WholeRestart(benchmark::State& state, const char* driver) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    auto channel1 = std::make_unique<engine::SampleTable>();
    auto channel2 = std::make_unique<engine::SampleTable>();
    output::PlayingFlag playing = 0;
    output::SdlAudioBackend backend;
    SilentPlayer player;
    output::HeapAllocator allocator;
    QuietOwner owner;
    output::WaveOutput wave(backend, player, allocator, {DefaultTones, *channel1, *channel2, playing});
    wave.StartOutput(owner);
    if (!wave.DeviceOpen()) {
        state.SkipWithError("no device on this driver");
        return;
    }
    for (auto _ : state) {
        wave.RestartIfPlaying(owner);
    }
    if (!wave.DeviceOpen()) {
        state.SkipWithError("a restart did not play");
    }
    wave.StopButton();
    CountRestarts(state);
}

BENCHMARK_CAPTURE(DeviceRestart, dummy, "dummy", false)->UseRealTime();
BENCHMARK_CAPTURE(DeviceRestart, pulse, "pulseaudio", false)->UseRealTime();
BENCHMARK_CAPTURE(DeviceRestart, dummy_mode_change, "dummy", true)->UseRealTime();
BENCHMARK_CAPTURE(DeviceRestart, pulse_mode_change, "pulseaudio", true)->UseRealTime();
BENCHMARK_CAPTURE(WholeRestart, dummy, "dummy")->UseRealTime();
BENCHMARK_CAPTURE(WholeRestart, pulse, "pulseaudio")->UseRealTime();

}  // namespace
