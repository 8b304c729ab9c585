// A recording tone device and sound-file player, for tests that look at what the program asks of them.
#pragma once

#include <cstdint>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "output/audio_backend.h"
#include "output/sound_player.h"
#include "output/wave_owner.h"

namespace fakes {

// Every call the fakes that share it see, in order, as short words.
using Log = std::vector<std::string>;

// A message box the program asked for, as the wave output's owner or the windows record it.
struct Message {
    std::string text;
    std::string caption;
    output::MessageIcon icon;
    output::MessageButtons buttons = output::MessageButtons::Ok;
    friend bool operator==(const Message&, const Message&) = default;
    friend void PrintTo(const Message& m, std::ostream* os) { *os << '"' << m.text << "\" / \"" << m.caption << '"'; }
};

class Backend final : public output::AudioBackend {
public:
    Backend() = default;
    explicit Backend(Log& log) : log_(&log) {}
    ~Backend() override { Note("gone"); }
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    bool Open(std::uint32_t deviceNumber, const output::WaveFormat& format) override {
        Note("open");
        if ((open && !lost) || refuseOpen) return false;
        open = true;
        lost = false;
        ++opens;
        this->deviceNumber = deviceNumber;
        formats.push_back(format);
        return true;
    }
    bool Write(const output::LoopBuffer& buffer) override {
        Note("write");
        if (refuseWrite) return false;
        lastBuffer = buffer;
        lastBufferSum = Sum(buffer);
        bufferCopies.emplace_back(buffer.data, buffer.data + buffer.length);
        playing = true;
        return true;
    }
    void Reset() override {
        Note("reset");
        ++resets;
        // The block must still be there, unchanged, while the device may read it.
        if (playing) blockIntactAtReset = Sum(lastBuffer) == lastBufferSum;
        playing = false;
    }
    void Close() override {
        Note("close");
        open = false;
        playing = false;
    }
    bool Unanswered() const override { return unanswered; }

    static std::uint64_t Sum(const output::LoopBuffer& buffer) {
        return std::accumulate(buffer.data, buffer.data + buffer.length, std::uint64_t{0});
    }

    bool refuseOpen = false;
    bool unanswered = false;  // refusals are the silent server's
    bool lost = false;        // the device went away with its server
    bool refuseWrite = false;
    bool open = false;
    bool playing = false;
    bool blockIntactAtReset = true;
    int opens = 0;   // that succeeded
    int resets = 0;
    std::uint32_t deviceNumber = 99;           // of the last open
    std::vector<output::WaveFormat> formats;   // of each open, in order
    output::LoopBuffer lastBuffer;             // as written: it points into the program's block
    std::uint64_t lastBufferSum = 0;           // of its bytes when written
    std::vector<std::vector<std::uint8_t>> bufferCopies;  // of each buffer's bytes when written

private:
    void Note(const char* call) {
        if (log_) log_->push_back(call);
    }

    Log* log_ = nullptr;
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
