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
#include "output/program.h"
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
    void TablesRebuilt() override {}
    void DrawScopesNow() override {}
};

enum class Action { Play, Arrow };

void WhileFrozen(benchmark::State& state, Action action) {
    output::Program program({std::make_unique<output::FallbackBackend>(std::make_unique<output::PulseAudioBackend>(),
                                                                       std::make_unique<output::SdlAudioBackend>()),
                             std::make_unique<SilentPlayer>(), std::make_unique<output::HeapAllocator>()});
    output::WaveOutput& wave = program.Output();
    QuietOwner owner;
    if (!bench::ServerScript("pause")) {
        state.SkipWithError("no test server to freeze");
        return;
    }
    if (action == Action::Arrow) {
        // An arrow click restarts only a tone the user wants.
        wave.StartOutput(owner);
    }
    for (auto _ : state) {
        if (action == Action::Play) {
            wave.StartOutput(owner);
        } else {
            wave.RestartIfPlaying(owner);
        }
    }
    bench::ServerScript("resume");
    wave.StopAndClearPlaying();
}

BENCHMARK_CAPTURE(WhileFrozen, play, Action::Play)->UseRealTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WhileFrozen, arrow, Action::Arrow)->UseRealTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
