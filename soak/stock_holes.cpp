// A steady tone on the test server for a while, recorded in float, and every hole in it
// counted: each silence inside the sound and each place the wave leaves its sinusoid (a lost
// graph cycle, of the playback or of the recording). Also the cycle the graph runs at while
// it plays, which a stream asking for a short latency drives down for the whole desktop.
//
// Usage: stock_holes pacat|tone SECONDS
//   pacat  the program's 400/398 Hz loop block through pacat at its default buffer
//   tone   the same through the program's tone device
// (PULSE_SERVER and TONEGEN_TEST_SERVER_DIR naming the test server)
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "soak/pacat_tone.h"
#include "tests/output/tone_devices.h"
#include "tests/support/float_capture.h"
#include "tests/support/graph_quantum.h"
#include "tests/support/tone_analysis.h"
#include "tests/support/tone_play.h"

namespace {

using namespace testsupport;

struct Count {
    std::size_t silences = 0;
    std::size_t jumps = 0;
    double silentFrames = 0;
};

Count Holes(const ToneFigures& figures) {
    Count count;
    for (const Hole& hole : figures.holes) {
        if (hole.silent) {
            ++count.silences;
            count.silentFrames += hole.frames;
        } else {
            ++count.jumps;
        }
    }
    return count;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string source = argc > 1 ? argv[1] : "";
    const double seconds = argc > 2 ? std::atof(argv[2]) : 20;
    if (source != "pacat" && source != "tone") {
        std::fprintf(stderr, "usage: stock_holes pacat|tone SECONDS\n");
        return 2;
    }
    FloatCapture capture;
    if (!capture.Started()) {
        std::fprintf(stderr, "stock_holes: cannot record from the test server (PULSE_SERVER?)\n");
        return 2;
    }
    const engine::ToneSettings settings = DefaultTone(engine::OutputMode::Stereo);
    std::optional<soak::PacatTone> pacat;
    // Once its connection has settled, as in the program, which connects long before the first play.
    TonePlay tone(tonedevices::SettledToneDevice());
    if (source == "pacat") {
        pacat.emplace(PlayedBlock(settings));
    } else if (!tone.Play(settings)) {
        std::fprintf(stderr, "stock_holes: the tone device does not play\n");
        return 1;
    }
    const bool sounded = capture.WaitFor([](const std::vector<float>& so_far) {
        return !SoundSpan(ChannelOf(so_far, FloatCaptureChannels, 0)).Empty();
    });
    const std::size_t from = capture.Size() / FloatCaptureChannels;
    const std::size_t cycle = GraphQuantum();
    capture.WaitForSeconds(seconds);
    const std::vector<float> recording = capture.Samples();
    tone.Stop();
    pacat.reset();
    if (!sounded) {
        std::fprintf(stderr, "stock_holes: nothing was heard\n");
        return 1;
    }

    // From where the sound was first seen to the last frame recorded before the stop.
    const Span span{from, recording.size() / FloatCaptureChannels};
    std::vector<ToneFigures> channels;
    for (int c = 0; c < FloatCaptureChannels; ++c) {
        channels.push_back(Analyse(ChannelOf(recording, FloatCaptureChannels, c), FloatCaptureRate, span));
    }
    const Count left = Holes(channels[0]);
    const Count right = Holes(channels[1]);
    std::printf("%-5s %4.0f s: holes %zu/%zu (silences %zu/%zu, %.1f ms silent; jumps %zu/%zu); "
                "graph cycle %zu frames (%.1f ms); %.3f/%.3f Hz; peak %.1f/%.1f dBFS\n",
                source.c_str(), seconds, channels[0].holes.size(), channels[1].holes.size(), left.silences,
                right.silences, left.silentFrames * 1000 / FloatCaptureRate, left.jumps, right.jumps, cycle,
                cycle * 1000.0 / FloatCaptureRate, channels[0].hz, channels[1].hz, channels[0].peakDbfs,
                channels[1].peakDbfs);
    return 0;
}
