// What playing a sound file costs the user-interface thread, and what the player costs
// at rest. Needs a sound server (scripts/bench starts each private one and points
// PULSE_SERVER at it); without one the plays measure only the failure path.
// Times are wall-clock time of the calling thread.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/tone.h"
#include "output/sound_system.h"
#include "output/files/wav_header.h"
#include "tests/support/process_status.h"
#include "tests/support/server_script.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t FileRate = engine::SampleRate;    // samples per second
constexpr output::PcmLayout FileLayout{FileRate, 1, 8};   // mono, 8-bit
constexpr std::uint32_t LargeFileBytes = 100u << 20;      // 100 MB of samples
constexpr std::uint32_t SmallFileBytes = FileRate / 2;    // half a second, 8-bit mono
constexpr std::size_t WriteChunkBytes = 1 << 20;
constexpr auto RestMeasured = std::chrono::seconds(2);
constexpr double RestReportedSeconds = 10.0;
constexpr auto LetItEnd = std::chrono::seconds(2);
constexpr auto LetItClose = std::chrono::milliseconds(500);
constexpr double KbPerMb = 1024.0;

// The benchmark's files, made at their first use in a run and removed at its end.
const testsupport::TempFolder& Files() {
    static const testsupport::TempFolder folder("sound_player_bench");
    return folder;
}

// An 8-bit mono WAV of a quiet square wave.
fs::path WavFile(const char* name, std::uint32_t sampleBytes) {
    const fs::path path = Files() / name;
    if (fs::exists(path)) {
        return path;
    }
    std::ofstream out(path, std::ios::binary);
    const auto header = output::WavHeader(FileLayout, sampleBytes);
    out.write(reinterpret_cast<const char*>(header.data()), header.size());
    std::vector<char> chunk(WriteChunkBytes);
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        chunk[i] = static_cast<char>(i % 50 < 25 ? 0x90 : 0x70);
    }
    for (std::uint32_t left = sampleBytes; left > 0;) {
        const std::uint32_t now = std::min<std::uint32_t>(left, WriteChunkBytes);
        out.write(chunk.data(), now);
        left -= now;
    }
    return path;
}

// Every play would only fail, and say so on stderr, without a server.
bool UsePulse(benchmark::State& state) {
    if (std::system("pactl info >/dev/null 2>&1") != 0) {
        state.SkipWithError("no sound server");
        return false;
    }
    return true;
}

// One press of TEST or 再生 with a file of the given size, as the window calls it, while
// a file plays already.
void Play(benchmark::State& state, const fs::path& file) {
    if (!UsePulse(state)) {
        return;
    }
    output::SoundSystem sound;
    const std::unique_ptr<output::SoundPlayer> player = sound.Player();
    const double rssBefore = static_cast<double>(testsupport::StatusKb("VmRSS"));
    for (auto _ : state) {
        player->PlayLooping(file.string());
    }
    player->Stop();
    state.counters["peak_growth_mb"] = (static_cast<double>(testsupport::StatusKb("VmHWM")) - rssBefore) / KbPerMb;
}

void PlayLargeFile(benchmark::State& state) { Play(state, WavFile("sound_player_bench_large.wav", LargeFileBytes)); }

// The first play after a rest, which opens the device.
void PlayFromRest(benchmark::State& state) {
    if (!UsePulse(state)) {
        return;
    }
    const fs::path file = WavFile("sound_player_bench_small.wav", SmallFileBytes);
    output::SoundSystem sound;
    const std::unique_ptr<output::SoundPlayer> player = sound.Player();
    for (auto _ : state) {
        state.PauseTiming();
        player->Stop();
        std::this_thread::sleep_for(LetItClose);
        state.ResumeTiming();
        player->PlayOnce(file.string());
    }
    player->Stop();
}

// What the generator window's creation costs: the player and the greeting, a large file here.
void StartUpWithALargeGreeting(benchmark::State& state) {
    if (!UsePulse(state)) {
        return;
    }
    const fs::path file = WavFile("sound_player_bench_large.wav", LargeFileBytes);
    std::optional<output::SoundSystem> sound;
    std::unique_ptr<output::SoundPlayer> player;
    for (auto _ : state) {
        sound.emplace();
        player = sound->Player();
        player->PlayOnce(file.string());
        state.PauseTiming();
        player.reset();
        sound.reset();
        state.ResumeTiming();
    }
}

void PlaySmallFile(benchmark::State& state) { Play(state, WavFile("sound_player_bench_small.wav", SmallFileBytes)); }

// The stop the wave output makes at every restart, with a file playing.
void StopAPlayingFile(benchmark::State& state) {
    if (!UsePulse(state)) {
        return;
    }
    const fs::path file = WavFile("sound_player_bench_small.wav", SmallFileBytes);
    output::SoundSystem sound;
    const std::unique_ptr<output::SoundPlayer> player = sound.Player();
    for (auto _ : state) {
        state.PauseTiming();
        player->PlayLooping(file.string());
        state.ResumeTiming();
        player->Stop();
    }
}

// A press of TEST and a setting change while the sound server answers nothing (stopped
// with SIGSTOP, as a hung server): what the window's thread spends on the play and the stop.
void PlayAndStopWhileTheServerIsSilent(benchmark::State& state) {
    if (!UsePulse(state)) {
        return;
    }
    const fs::path file = WavFile("sound_player_bench_small.wav", SmallFileBytes);
    output::SoundSystem sound;  // outlives the silence: the player's thread may wait on the server
    const std::unique_ptr<output::SoundPlayer> player = sound.Player();
    if (!testsupport::RunServerScript("pause")) {
        state.SkipWithError("no test server to freeze (TONEGEN_TEST_SERVER_SCRIPT, TONEGEN_TEST_SERVER_DIR)");
        return;
    }
    for (auto _ : state) {
        player->PlayLooping(file.string());
        player->Stop();
    }
    testsupport::RunServerScript("resume");
}

// Playback streams on the sound server; only this program's while the benchmark runs alone.
int OpenStreams() {
    int streams = 0;
    if (FILE* pactl = popen("pactl list short sink-inputs 2>/dev/null", "r")) {
        for (int c; (c = std::fgetc(pactl)) != EOF;) {
            streams += c == '\n';
        }
        pclose(pactl);
    }
    return streams;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The program's CPU time while nothing sounds, after a greeting has played and ended.
void CpuAtRest(benchmark::State& state) {
    if (!UsePulse(state)) {
        return;
    }
    output::SoundSystem sound;
    const std::unique_ptr<output::SoundPlayer> player = sound.Player();
    player->PlayOnce(WavFile("sound_player_bench_small.wav", SmallFileBytes).string());
    std::this_thread::sleep_for(LetItEnd);
    double cpu = 0;
    for (auto _ : state) {
        const double before = CpuSeconds();
        std::this_thread::sleep_for(RestMeasured);
        cpu += CpuSeconds() - before;
    }
    const double measured = static_cast<double>(state.iterations()) * std::chrono::duration<double>(RestMeasured).count();
    state.counters["cpu_ms_per_10s"] = cpu * 1000.0 * RestReportedSeconds / measured;
    state.counters["streams_open"] = static_cast<double>(OpenStreams());
}

BENCHMARK(PlayLargeFile)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PlaySmallFile)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PlayFromRest)->UseRealTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(StartUpWithALargeGreeting)->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(StopAPlayingFile)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PlayAndStopWhileTheServerIsSilent)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(CpuAtRest)->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
