// A seeded monkey on the test server: rounds of two quick plays, of sound files of different
// formats or the tone as ▶ starts it, most with a part of the server held up around them as a
// busy desktop holds it. Each round's second play is judged by the server: the tone told
// sounding, a file's stream there in the file's own format. Prints the plays asked, heard,
// replaced by the next and lost, and every line the program wrote.
//
// Usage: play_monkey SECONDS [SEED]   (PULSE_SERVER, TONEGEN_TEST_SERVER_SCRIPT and _DIR set)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "output/files/wav_header.h"
#include "output/sound_system.h"
#include "output/wave_output.h"
#include "tests/output/held_server.h"
#include "tests/output/news_log.h"
#include "tests/output/stderr_capture.h"
#include "tests/support/command_output.h"
#include "tests/support/played_block.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tone_play.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr auto JudgeWithin = std::chrono::seconds(5);  // far beyond a held server's half second
constexpr auto PollEvery = std::chrono::milliseconds(50);
constexpr int MostRestMilliseconds = 300;

// The files, each of its own format on the server: 8-bit WAVs of a quiet square.
struct FileKind {
    const char* name;
    std::uint32_t rate;
    std::uint16_t channels;
    const char* spec;  // as pactl shows the stream's
};
constexpr FileKind Files[] = {
    {"mono22050.wav", 22050, 1, "float32le 1ch 22050Hz"},
    {"stereo44100.wav", 44100, 2, "float32le 2ch 44100Hz"},
    {"mono11025.wav", 11025, 1, "float32le 1ch 11025Hz"},
};
constexpr int Tone = static_cast<int>(std::size(Files));  // the play after the files
constexpr double FileSeconds = 0.3;
constexpr int SquarePeriod = 50;
constexpr int Swing = 30;

void WriteWav(const fs::path& path, const FileKind& kind) {
    const auto samples = static_cast<std::uint32_t>(kind.rate * FileSeconds) * kind.channels;
    const auto header = output::WavHeader({kind.rate, kind.channels, 8}, samples);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), header.size());
    for (std::uint32_t i = 0; i < samples; ++i) {
        out.put(static_cast<char>((i / kind.channels) % SquarePeriod < SquarePeriod / 2 ? 128 + Swing : 128 - Swing));
    }
}

// The parts of the server its script can hold.
std::vector<heldserver::Part> HoldableParts() {
    const char* script = std::getenv("TONEGEN_TEST_SERVER_SCRIPT");
    if (script != nullptr && fs::path(script).filename() == "pipewire-server") {
        return {heldserver::PulseService, heldserver::Daemon, heldserver::SessionManager};
    }
    return {heldserver::PulseService};
}

// This process's "Sound file" stream is on the server in `spec`.
bool FileStreamThere(const char* spec) {
    std::istringstream listing(testsupport::CommandOutput("pactl list sink-inputs 2>/dev/null"));
    const std::string ours = "application.process.id = \"" + std::to_string(getpid()) + "\"";
    std::string block;
    const auto matches = [&] {
        return block.find("media.name = \"Sound file\"") != std::string::npos && block.find(ours) != std::string::npos &&
               block.find(std::string("Sample Specification: ") + spec) != std::string::npos;
    };
    for (std::string line; std::getline(listing, line);) {
        if (line.rfind("Sink Input #", 0) == 0) {
            if (matches()) {
                return true;
            }
            block.clear();
        }
        block += line + "\n";
    }
    return matches();
}

template <typename Done>
bool Within(Done done) {
    const auto giveUp = Clock::now() + JudgeWithin;
    while (!done()) {
        if (Clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(PollEvery);
    }
    return true;
}

struct Counts {
    int asked = 0;
    int heard = 0;
    int replaced = 0;
    int lost = 0;
};

class Monkey {
public:
    Monkey(const fs::path& folder, unsigned seed) : folder_(folder), random_(seed) {
        tone_->Listen(&news_);
        for (const FileKind& kind : Files) {
            WriteWav(folder_ / kind.name, kind);
        }
    }
    ~Monkey() {
        tone_->Stop();
        player_->Stop();
        tone_->Listen(nullptr);
    }

    void Round() {
        const int first = Pick(Tone + 1);
        int second = Pick(Tone);
        second = second >= first ? second + 1 : second;  // another format than the first
        const auto gap = std::chrono::milliseconds(heldserver::GapsMilliseconds[Pick(5)]);
        if (Pick(4) != 0) {
            const heldserver::Part part = parts_[static_cast<std::size_t>(Pick(static_cast<int>(parts_.size())))];
            heldserver::HoldAround(part, gap, [&] { Play(first); }, [&] { Play(second); });
        } else {
            Play(first);
            std::this_thread::sleep_for(gap);
            Play(second);
        }
        ++counts_.replaced;
        if (Judge(second)) {
            ++counts_.heard;
        } else {
            ++counts_.lost;
            std::printf("lost: %s after %s, %lld ms apart\n", Name(second), Name(first),
                        static_cast<long long>(gap.count()));
        }
        if (Pick(3) == 0) {
            player_->Stop();
            tone_->Stop();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(Pick(MostRestMilliseconds)));
    }

    const Counts& Figures() const { return counts_; }

private:
    int Pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
    static const char* Name(int what) { return what == Tone ? "the tone" : Files[what].name; }

    // As the window does: ▶ stops the files first; TEST and 再生 leave the tone be.
    void Play(int what) {
        ++counts_.asked;
        if (what == Tone) {
            player_->Stop();
            tone_->Play(output::FormatFor(engine::OutputMode::Stereo), tonedevices::LoopOf(block_), ++tonePlays_);
        } else {
            player_->PlayLooping(folder_ / Files[what].name);
        }
    }

    bool Judge(int what) {
        if (what == Tone) {
            return news_.WaitFor(tonePlays_, output::ToneNews::What::Sounding);
        }
        return Within([&] { return FileStreamThere(Files[what].spec); });
    }

    const fs::path folder_;
    std::mt19937 random_;
    const std::vector<heldserver::Part> parts_ = HoldableParts();
    const std::vector<std::uint8_t> block_ = testsupport::PlayedBlock(testsupport::DefaultTone(engine::OutputMode::Stereo));
    tonedevices::NewsLog news_;  // outlives the device
    output::SoundSystem sound_;
    std::unique_ptr<output::SoundPlayer> player_ = sound_.Player();
    std::unique_ptr<output::ToneDevice> tone_ = sound_.Tone();
    std::uint64_t tonePlays_ = 0;
    Counts counts_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: play_monkey SECONDS [SEED]\n");
        return 2;
    }
    const auto seconds = std::chrono::seconds(std::atoi(argv[1]));
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1;
    const testsupport::TempFolder folder("play_monkey");
    Counts counts;
    std::string lines;
    {
        const testsupport::StderrCapture errors;
        {
            Monkey monkey(folder.Path(), seed);
            for (const auto end = Clock::now() + seconds; Clock::now() < end;) {
                monkey.Round();
            }
            counts = monkey.Figures();
        }
        lines = errors.Text();
    }
    std::size_t written = 0;
    for (char c : lines) {
        written += c == '\n' ? 1 : 0;
    }
    std::printf("seed %u: plays asked %d, heard %d, replaced %d, lost %d; lines written %zu\n%s", seed, counts.asked,
                counts.heard, counts.replaced, counts.lost, written, lines.c_str());
    return counts.lost == 0 ? 0 : 1;
}
