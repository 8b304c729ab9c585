// What a play and an arrow click cost the user-interface thread while the sound server is
// there but answers nothing (frozen with SIGSTOP), on the devices the program uses: the
// server's, with the card behind it. Needs TONEGEN_TEST_SERVER_SCRIPT and TONEGEN_TEST_SERVER_DIR
// (scripts/bench sets them), else it skips. Times are wall-clock time of the calling thread.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/tone.h"
#include "output/program.h"
#include "output/sound_system.h"
#include "tests/support/server_script.h"
#include "tests/support/stand_ins.h"

namespace {

enum class Action { Play, Arrow };

void WhileFrozen(benchmark::State& state, Action action) {
    output::SoundSystem sound;
    output::Program program(
        {sound.Tone(), std::make_unique<testsupport::SilentPlayer>(), std::make_unique<output::HeapAllocator>()});
    output::WaveOutput& wave = program.Output();
    if (!testsupport::RunServerScript("pause")) {
        state.SkipWithError("no test server to freeze");
        return;
    }
    if (action == Action::Arrow) {
        // An arrow click restarts only a tone the user wants.
        wave.StartOutput();
    }
    for (auto _ : state) {
        if (action == Action::Play) {
            wave.StartOutput();
        } else {
            wave.RestartIfPlaying();
        }
    }
    testsupport::RunServerScript("resume");
    wave.StopAndClearPlaying();
}

BENCHMARK_CAPTURE(WhileFrozen, play, Action::Play)->UseRealTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WhileFrozen, arrow, Action::Arrow)->UseRealTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
