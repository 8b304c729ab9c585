// What a tone restart costs the user-interface thread, on each tone device: straight on the
// sound server, and on the card through alsa-lib, a file pcm read at the real rate. The PulseAudio rows
// are skipped when no server is reachable (run them under tests/support/pulse-server with
// PULSE_SERVER pointing at it). Times are wall-clock time of the calling thread; "restarts"
// is restarts per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/pcm_block.h"
#include "engine/tone.h"
#include "engine/tone_ranges.h"
#include "output/program.h"
#include "output/pulse/pulse_tone_device.h"
#include "output/alsa/alsa_tone_device.h"
#include "tests/output/tone_devices.h"
#include "tests/support/alsa_file_sink.h"
#include "tests/support/played_block.h"
#include "tests/support/stand_ins.h"

namespace {

using engine::OutputMode;
using What = output::ToneNews::What;

const engine::ToneSettings DefaultTones{
    {engine::DefaultFrequency1, engine::DefaultAmplitude, engine::WaveKind::Sine},
    {engine::DefaultFrequency2, engine::DefaultAmplitude, engine::WaveKind::Sine},
    OutputMode::Stereo};

enum class Device { Server, Card };

std::unique_ptr<output::ToneDevice> Make(Device device) {
    if (device == Device::Server) {
        return std::make_unique<output::PulseToneDevice>(std::make_shared<output::PulseConnection>(),
                                                         std::make_unique<testsupport::NoCard>());
    }
    static testsupport::AlsaFileSink card;
    return std::make_unique<output::AlsaToneDevice>(std::make_shared<output::AlsaOutput>());
}

void CountRestarts(benchmark::State& state) {
    state.counters["restarts"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The device's part of a restart, as the wave output calls it: a play over the playing one,
// with a block built beforehand.
void DeviceRestart(benchmark::State& state, Device device, bool alternateModes) {
    tonedevices::NewsLog news;  // outlives the device
    const auto tone = Make(device);
    tone->Listen(&news);
    const std::vector<std::uint8_t> block = testsupport::PlayedBlock(DefaultTones);
    const output::LoopBuffer buffer{block.data(), static_cast<std::uint32_t>(engine::PlayedBytes),
                                    output::LoopBegin | output::LoopEnd, output::LoopCount};
    const output::WaveFormat formats[] = {output::FormatFor(OutputMode::Stereo), output::FormatFor(OutputMode::Mono)};
    std::uint64_t play = 1;
    tone->Play(formats[0], buffer, play);
    if (!news.WaitFor(play, What::Sounding)) {
        state.SkipWithError("no device here");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        if (alternateModes) {
            next = 1 - next;
        }
        tone->Play(formats[next], buffer, ++play);
    }
    if (!news.WaitFor(play, What::Sounding)) {
        state.SkipWithError("the last restart did not play");
    }
    tone->Stop();
    CountRestarts(state);
}

// A whole restart after a setting change: stop, synthesize, build, play; with a change
// between mono and stereo before every other one when `alternateModes`.
void WholeRestart(benchmark::State& state, Device device, bool alternateModes) {
    output::Program program(
        {Make(device), std::make_unique<testsupport::SilentPlayer>(), std::make_unique<output::HeapAllocator>()});
    engine::ToneSettings& settings = program.Settings();
    settings = DefaultTones;
    output::WaveOutput& wave = program.Output();
    testsupport::CountingWindow window(wave);
    constexpr auto NewsBound = std::chrono::seconds(20);
    window.Show(wave.StartOutput());
    window.TakeNews(NewsBound);
    if (!wave.DeviceOpen()) {
        state.SkipWithError("no device here");
        return;
    }
    for (auto _ : state) {
        if (alternateModes) {
            settings.outputMode = settings.outputMode == OutputMode::Stereo ? OutputMode::Mono : OutputMode::Stereo;
        }
        window.Show(wave.RestartIfPlaying());
    }
    while (window.TakeNews(std::chrono::milliseconds(500))) {
    }
    if (!wave.DeviceOpen() || window.messages > 0) {
        state.SkipWithError("a restart did not play");
    }
    wave.StopAndClearPlaying();
    CountRestarts(state);
}

BENCHMARK_CAPTURE(WholeRestart, server_same_mode, Device::Server, false)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WholeRestart, server_mode_change, Device::Server, true)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WholeRestart, card_same_mode, Device::Card, false)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DeviceRestart, server, Device::Server, false)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DeviceRestart, server_mode_change, Device::Server, true)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DeviceRestart, card, Device::Card, false)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
