// What a play and an arrow click cost the user-interface thread while the sound server is
// there but answers nothing (frozen with SIGSTOP), on the devices the program uses: the
// server's, with SDL behind it. Needs TONEGEN_TEST_SERVER_SCRIPT and TONEGEN_TEST_SERVER_DIR
// (scripts/bench sets them), else it skips. Times are wall-clock time of the calling thread.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/tone.h"
#include "output/fallback_backend.h"
#include "output/pulse/pulse_audio_backend.h"
#include "output/sdl/sdl_audio_backend.h"
#include "output/wave_output.h"
#include "server_script.h"

namespace {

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

enum class Action { Play, Arrow };

void WhileFrozen(benchmark::State& state, Action action) {
    auto channel1 = std::make_unique<engine::SampleTable>();
    auto channel2 = std::make_unique<engine::SampleTable>();
    engine::ToneSettings settings;
    output::PlayingFlag playing = 1;
    SilentPlayer player;
    output::HeapAllocator allocator;
    QuietOwner owner;
    output::PulseAudioBackend serverDevice;
    output::SdlAudioBackend sdlDevice;
    output::FallbackBackend backend(serverDevice, sdlDevice);
    output::WaveOutput wave(backend, player, allocator, {settings, *channel1, *channel2, playing});
    if (!bench::ServerScript("pause")) {
        state.SkipWithError("no test server to freeze");
        return;
    }
    for (auto _ : state) {
        if (action == Action::Play) {
            wave.StartOutput(owner);
        } else {
            wave.RestartIfPlaying(owner);
        }
    }
    bench::ServerScript("resume");
    wave.StopButton();
}

BENCHMARK_CAPTURE(WhileFrozen, play, Action::Play)->UseRealTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WhileFrozen, arrow, Action::Arrow)->UseRealTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
