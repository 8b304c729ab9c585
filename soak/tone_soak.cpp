// Plays the tone through the wave output for a while, changing a setting every few seconds,
// and checks from what the test server's sink recorded that every change was heard from
// the new block's first byte and that nothing else broke the sound: each inserted silence
// or lost stretch is a gap. Prints the gaps and how long each change took to be heard.
//
// Usage: tone_soak [server|card] [SECONDS]   (PULSE_SERVER pointing at the test server)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/tone.h"
#include "output/program.h"
#include "output/pulse/pulse_tone_device.h"
#include "output/alsa/alsa_tone_device.h"
#include "tests/support/played_block.h"
#include "tests/support/pulse_capture.h"
#include "tests/support/sound_bytes.h"
#include "tests/support/stand_ins.h"

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::Bytes;

constexpr auto ChangeEvery = std::chrono::seconds(2);
constexpr std::size_t Signature = 256;  // bytes that identify where a block starts
constexpr auto LatencyPoll = std::chrono::milliseconds(1);
constexpr auto LatencyGiveUp = std::chrono::seconds(1);
constexpr int RestPlays = 5;
constexpr auto RestBeforePlay = std::chrono::milliseconds(1500);

// The k-th setting: the frequencies climb a little at each change, and every third one is mono.
engine::ToneSettings SettingFor(int k) {
    engine::ToneSettings settings;
    settings.channel1 = {400 + 7 * k, 50 + (k % 4) * 10, engine::WaveKind::Sine};
    settings.channel2 = {398 + 5 * k, 50, k % 5 == 4 ? engine::WaveKind::Square : engine::WaveKind::Sine};
    settings.outputMode = k % 3 == 2 ? engine::OutputMode::Mono : engine::OutputMode::Stereo;
    return settings;
}

// What the stereo sink records of one setting's looping buffer, long enough for one segment.
Bytes HeardFor(const engine::ToneSettings& settings) {
    const int channels = settings.outputMode == engine::OutputMode::Stereo ? 2 : 1;
    return testsupport::AsHeard(testsupport::PlayedBlock(settings), channels);
}

std::size_t Find(const Bytes& haystack, const Bytes& needle, std::size_t from) {
    if (from >= haystack.size()) {
        return std::string::npos;
    }
    const auto at = std::search(haystack.begin() + static_cast<std::ptrdiff_t>(from), haystack.end(), needle.begin(),
                                needle.begin() + static_cast<std::ptrdiff_t>(std::min(Signature, needle.size())));
    return at == haystack.end() ? std::string::npos : static_cast<std::size_t>(at - haystack.begin());
}

struct Segment {
    Bytes heard;                 // what this setting sounds like
    std::size_t start = 0;       // where it starts in the recording
    double latencyMs = -1;       // from the change to its first bytes arriving
};

struct Gap {
    std::size_t segment;
    std::size_t at;  // bytes into the segment
    std::size_t silentBytes;
};

// Within each segment the recording must be the setting's loop from its first byte on.
std::vector<Gap> FindGaps(const Bytes& recording, const std::vector<Segment>& segments, std::size_t stoppedAt) {
    std::vector<Gap> gaps;
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const std::size_t end = k + 1 < segments.size() ? segments[k + 1].start : std::min(stoppedAt, recording.size());
        const Bytes& loop = segments[k].heard;
        for (std::size_t at = segments[k].start; at < end; ++at) {
            if (recording[at] != loop[(at - segments[k].start) % loop.size()]) {
                std::size_t silent = 0;
                while (at + silent < end && recording[at + silent] == testsupport::Silence) {
                    ++silent;
                }
                gaps.push_back({k, at - segments[k].start, silent});
                break;  // one gap per segment at most: the rest of it is out of step
            }
        }
    }
    return gaps;
}

// Milliseconds from `since` until the opening bytes of `heard` reach the recorder after
// byte `searchFrom`, or -1 when they do not within LatencyGiveUp.
double TimeToArrival(testsupport::PulseCapture& capture, const Bytes& heard, std::size_t searchFrom,
                     Clock::time_point since) {
    while (Clock::now() - since < LatencyGiveUp) {
        if (Find(capture.BytesSince(searchFrom > Signature ? searchFrom - Signature : 0), heard, 0) !=
            std::string::npos) {
            return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
        }
        std::this_thread::sleep_for(LatencyPoll);
    }
    return -1;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string device = argc > 1 ? argv[1] : "server";
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    std::unique_ptr<output::ToneDevice> tone;
    if (device == "card") {
        // The card's default pcm, which alsa-lib's pulse plugin takes to the same server.
        tone = std::make_unique<output::AlsaToneDevice>(std::make_shared<output::AlsaOutput>());
    } else {
        tone = std::make_unique<output::PulseToneDevice>(std::make_shared<output::PulseConnection>(),
                                                         std::make_unique<testsupport::NoCard>());
    }

    testsupport::PulseCapture capture;
    if (!capture.Started()) {
        std::fprintf(stderr, "tone_soak: cannot record from the test server (PULSE_SERVER?)\n");
        return 2;
    }
    output::Program program({std::move(tone), std::make_unique<testsupport::SilentPlayer>(),
                             std::make_unique<output::HeapAllocator>()});
    engine::ToneSettings& settings = program.Settings();
    output::WaveOutput& wave = program.Output();
    testsupport::CountingWindow window(wave, stderr);

    std::vector<Segment> segments;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    for (int k = 0; Clock::now() < end; ++k) {
        settings = SettingFor(k);
        Segment segment;
        segment.heard = HeardFor(settings);
        const std::size_t searchFrom = capture.Size();
        const auto changed = Clock::now();
        window.Show(k == 0 ? wave.StartOutput() : wave.RestartIfPlaying());
        segment.latencyMs = TimeToArrival(capture, segment.heard, searchFrom, changed);
        segments.push_back(std::move(segment));
        // As the window's thread would, woken between two changes.
        window.TakeNews(std::chrono::duration_cast<std::chrono::milliseconds>(changed + ChangeEvery - Clock::now()));
        std::this_thread::sleep_until(changed + ChangeEvery);
    }
    // What had been recorded before the stop was played before it.
    const std::size_t stoppedAt = capture.Size();
    wave.StopAndClearPlaying();
    capture.WaitForMore(testsupport::CaptureBytesPerSecond / 2);

    const Bytes recording = capture.Bytes();
    std::size_t from = 0;
    int unheard = 0;
    for (Segment& segment : segments) {
        const std::size_t at = Find(recording, segment.heard, from);
        if (at == std::string::npos) {
            ++unheard;
            segment.start = from;
            continue;
        }
        segment.start = at;
        from = at + 1;
    }
    const std::vector<Gap> gaps = FindGaps(recording, segments, stoppedAt);
    std::size_t silentBytes = 0;
    for (const Gap& gap : gaps) {
        silentBytes += gap.silentBytes;
        std::printf("gap in setting %zu, %.3f s after its start: %.1f ms of silence\n", gap.segment,
                    gap.at / double(testsupport::CaptureBytesPerSecond),
                    gap.silentBytes * 1000.0 / testsupport::CaptureBytesPerSecond);
    }
    std::vector<double> latencies;
    for (const Segment& segment : segments) {
        if (segment.latencyMs >= 0) {
            latencies.push_back(segment.latencyMs);
        }
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("device %s, %d s, %zu settings (first start and %zu changes)\n", device.c_str(), seconds,
                segments.size(), segments.size() - 1);
    std::printf("gaps: %zu, silence inserted: %.1f ms; settings never heard: %d; messages: %d\n", gaps.size(),
                silentBytes * 1000.0 / testsupport::CaptureBytesPerSecond, unheard, window.messages);
    if (!latencies.empty()) {
        std::printf("change to first new byte at the recorder: median %.1f ms, min %.1f, max %.1f\n",
                    Median(latencies), latencies.front(), latencies.back());
    }

    // From rest: the device has let go of the server before each play.
    std::vector<double> fromRest;
    for (int k = 0; k < RestPlays; ++k) {
        std::this_thread::sleep_for(RestBeforePlay);
        const std::size_t searchFrom = capture.Size();
        const auto clicked = Clock::now();
        window.Show(wave.StartOutput());
        fromRest.push_back(TimeToArrival(capture, HeardFor(settings), searchFrom, clicked));
        window.TakeNews(std::chrono::milliseconds(0));
        wave.StopAndClearPlaying();
    }
    std::sort(fromRest.begin(), fromRest.end());
    std::printf("play from rest to first byte at the recorder: median %.1f ms, min %.1f, max %.1f\n",
                Median(fromRest), fromRest.front(), fromRest.back());
    return gaps.empty() && unheard == 0 && window.messages == 0 ? 0 : 1;
}
