// How soon a change is heard: the sound playing is replaced by the same tone at another level,
// again and again, and the time from each replacement until the new level reaches the recorder
// is taken; median and range. The recorder's own delay is in every figure alike.
//
// Usage: change_heard queue|tone [CHANGES]
//   queue  a plain libpulse client at pacat's default buffer, writing the new sound over its
//          queue from the read index on (PA_SEEK_RELATIVE_ON_READ)
//   tone   the program's tone device, restarted as a change of setting restarts it
// (PULSE_SERVER naming the test server; any of them)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "soak/queue_client.h"
#include "tests/output/tone_devices.h"
#include "tests/support/float_capture.h"
#include "tests/support/played_block.h"
#include "tests/support/tone_play.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace testsupport;

constexpr std::int32_t Levels[] = {20, 100};  // of 127, far enough apart to tell at a glance
constexpr auto ChangeEvery = std::chrono::seconds(1);
constexpr auto GiveUp = std::chrono::seconds(2);
constexpr std::size_t WindowFrames = FloatCaptureRate / 200;  // 5 ms: two periods of 400 Hz
constexpr double LevelSlack = 0.2;

engine::ToneSettings AtLevel(std::int32_t level) {
    engine::ToneSettings settings = DefaultTone(engine::OutputMode::Stereo);
    settings.channel1.amplitude = level;
    settings.channel2.amplitude = level;
    return settings;
}

// Whether a whole window of the left channel after frame `from` peaks at `level`.
bool Heard(const std::vector<float>& recording, std::size_t from, std::int32_t level) {
    const double peak = level / 128.0;
    const std::size_t frames = recording.size() / FloatCaptureChannels;
    for (std::size_t start = from; start + WindowFrames <= frames; start += WindowFrames / 2) {
        double most = 0;
        for (std::size_t f = start; f < start + WindowFrames; ++f) {
            most = std::max(most, static_cast<double>(std::abs(recording[f * FloatCaptureChannels])));
        }
        if (std::abs(most - peak) <= LevelSlack * peak) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string source = argc > 1 ? argv[1] : "";
    const int changes = argc > 2 ? std::atoi(argv[2]) : 10;
    if (source != "queue" && source != "tone") {
        std::fprintf(stderr, "usage: change_heard queue|tone [CHANGES]\n");
        return 2;
    }
    FloatCapture capture;
    if (!capture.Started()) {
        std::fprintf(stderr, "change_heard: cannot record from the test server (PULSE_SERVER?)\n");
        return 2;
    }
    // Only the source measured has a stream, so the other cannot set the graph's cycle.
    std::optional<soak::QueueClient> queue;
    std::optional<TonePlay> tone;
    if (source == "queue") {
        queue.emplace();
    } else {
        // Once its connection has settled, as in the program, which connects long before the first play.
        tone.emplace(tonedevices::SettledToneDevice());
    }
    // The one place each source is told to change.
    auto play = [&](std::int32_t level) {
        if (queue) {
            queue->Replace(PlayedBlock(AtLevel(level)));
            return queue->Ready();
        }
        return tone->Play(AtLevel(level));
    };

    std::vector<double> delays;
    int unheard = 0;
    for (int k = 0; k <= changes; ++k) {
        const std::int32_t level = Levels[k % 2];
        const std::size_t from = capture.Size() / FloatCaptureChannels;
        const auto changed = Clock::now();
        if (!play(level)) {
            std::fprintf(stderr, "change_heard: %s does not play\n", source.c_str());
            return 1;
        }
        const bool heard = capture.WaitFor([&](const std::vector<float>& so_far) { return Heard(so_far, from, level); },
                                           std::chrono::duration_cast<std::chrono::seconds>(GiveUp));
        // The first play starts the stream rather than changing it.
        if (k > 0) {
            heard ? delays.push_back(std::chrono::duration<double, std::milli>(Clock::now() - changed).count())
                  : void(++unheard);
        }
        std::this_thread::sleep_until(changed + ChangeEvery);
    }
    tone.reset();
    queue.reset();
    std::sort(delays.begin(), delays.end());
    if (delays.empty()) {
        std::printf("%-5s change to heard: never heard in %d changes\n", source.c_str(), changes);
        return 1;
    }
    std::printf("%-5s change to heard: median %.1f ms, min %.1f, max %.1f over %zu changes; never heard: %d\n",
                source.c_str(), delays[delays.size() / 2], delays.front(), delays.back(), delays.size(), unheard);
    return unheard == 0 ? 0 : 1;
}
