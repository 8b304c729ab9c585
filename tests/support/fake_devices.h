// A recording tone device and sound-file player, for tests that look at what the program asks of them.
#pragma once

#include <cstdint>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "output/message.h"
#include "output/sound_player.h"
#include "output/tone_device.h"

namespace fakes {

// Every call the fakes that share it see, in order, as short words.
using Log = std::vector<std::string>;

// A message box the program asked for, as the wave output or the windows give it.
struct Message {
    std::string text;
    std::string caption;
    output::MessageIcon icon;
    output::MessageButtons buttons = output::MessageButtons::Ok;
    friend bool operator==(const Message&, const Message&) = default;
    friend void PrintTo(const Message& m, std::ostream* os) { *os << '"' << m.text << "\" / \"" << m.caption << '"'; }
};

inline Message AsMessage(const output::Message& m) { return {m.text, m.caption, m.icon, m.buttons}; }

// A tone device that records what it is asked and answers each play as told: at once, on
// the caller's thread, or late, when the test delivers the news.
class Device final : public output::ToneDevice {
public:
    Device() = default;
    explicit Device(Log& log) : log_(&log) {}
    ~Device() override { Note("gone"); }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    void Listen(output::ToneListener* listener) override { listener_ = listener; }
    void Play(const output::WaveFormat& format, const output::LoopBuffer& buffer, std::uint64_t play) override {
        Note("play");
        ++plays;
        // The block it replaces must still be there, unchanged, up to this moment.
        CheckBlock();
        if (reading) ++letGo;
        formats.push_back(format);
        lastBuffer = buffer;
        lastBufferSum = Sum(buffer);
        bufferCopies.emplace_back(buffer.data, buffer.data + buffer.length);
        using What = output::ToneNews::What;
        const What what = refuseOpen ? What::NotOpened : refuseWrite ? What::NotWritten : What::Sounding;
        playing = what == What::Sounding;
        reading = true;
        if (answerLate) {
            waiting.push_back({play, what});
        } else {
            Tell({play, what});
        }
    }
    void Stop() override {
        Note("stop");
        CheckBlock();
        if (reading) ++letGo;
        playing = false;
        reading = false;
    }

    // The news of the plays so far, as a late device tells it.
    void Deliver() {
        for (const output::ToneNews& news : waiting) Tell(news);
        waiting.clear();
    }

    static std::uint64_t Sum(const output::LoopBuffer& buffer) {
        return std::accumulate(buffer.data, buffer.data + buffer.length, std::uint64_t{0});
    }

    bool answerLate = false;
    bool refuseOpen = false;   // no device takes the sound
    bool refuseWrite = false;  // the device takes it, then cannot be written
    bool playing = false;      // sounding
    bool reading = false;      // may read the last buffer
    bool blockIntact = true;   // each buffer was unchanged while it could be read
    int plays = 0;
    int letGo = 0;  // sounds given up, by a stop or for another play
    std::vector<output::WaveFormat> formats;              // of each play, in order
    output::LoopBuffer lastBuffer;                        // as played: it points into the program's block
    std::uint64_t lastBufferSum = 0;                      // of its bytes when played
    std::vector<std::vector<std::uint8_t>> bufferCopies;  // of each buffer's bytes when played
    std::vector<output::ToneNews> waiting;                // news not yet delivered

private:
    void CheckBlock() {
        if (reading) blockIntact = blockIntact && Sum(lastBuffer) == lastBufferSum;
    }
    void Tell(const output::ToneNews& news) {
        if (listener_) listener_->Heard(news);
    }
    void Note(const char* call) {
        if (log_) log_->push_back(call);
    }

    Log* log_ = nullptr;
    output::ToneListener* listener_ = nullptr;
};

class Player final : public output::SoundPlayer {
public:
    Player() = default;
    explicit Player(Log& log) : log_(&log) {}

    void PlayOnce(const std::string& file) override { Note("once " + file); }
    void PlayLooping(const std::string& file) override { Note("loop " + file); }
    void Stop() override { Note("stop sound"); }

    Log calls;  // this player's alone

private:
    void Note(const std::string& call) {
        calls.push_back(call);
        if (log_) log_->push_back(call);
    }

    Log* log_ = nullptr;
};

}  // namespace fakes
