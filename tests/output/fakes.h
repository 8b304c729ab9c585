#pragma once

#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "output/audio_backend.h"
#include "output/block_allocator.h"
#include "output/sound_player.h"
#include "output/wave_owner.h"

namespace fakes {

// Everything the fakes see, in order, as short words.
using Log = std::vector<std::string>;

class Backend final : public output::AudioBackend {
public:
    explicit Backend(Log& log) : log_(log) {}

    bool Open(std::uint32_t deviceNumber, const output::WaveFormat& format) override {
        log_.push_back("open");
        if ((open && !lost) || refuseOpen) return false;
        open = true;
        lost = false;
        device = deviceNumber;
        this->format = format;
        return true;
    }
    bool Write(const output::LoopBuffer& buffer) override {
        log_.push_back("write");
        if (refuseWrite) return false;
        written = buffer;
        writtenSum = Sum(buffer);
        playing = true;
        return true;
    }
    void Reset() override {
        log_.push_back("reset");
        // The block must still be there, unchanged, while the device may read it.
        if (playing) blockIntactAtReset = Sum(written) == writtenSum;
        playing = false;
    }
    void Close() override {
        log_.push_back("close");
        open = false;
        playing = false;
    }

    static std::uint64_t Sum(const output::LoopBuffer& buffer) {
        return std::accumulate(buffer.data, buffer.data + buffer.length, std::uint64_t{0});
    }

    bool Unanswered() const override { return unanswered; }

    bool refuseOpen = false;
    bool unanswered = false;  // refusals are the silent server's
    bool lost = false;        // the device went away with its server
    bool refuseWrite = false;
    bool open = false;
    bool playing = false;
    bool blockIntactAtReset = true;
    std::uint32_t device = 99;
    output::WaveFormat format;
    output::LoopBuffer written;
    std::uint64_t writtenSum = 0;

private:
    Log& log_;
};

class Player final : public output::SoundPlayer {
public:
    explicit Player(Log& log) : log_(log) {}
    void PlayOnce(const std::string& file) override { log_.push_back("once " + file); }
    void PlayLooping(const std::string& file) override { log_.push_back("loop " + file); }
    void Stop() override { log_.push_back("stop sound"); }

private:
    Log& log_;
};

struct Message {
    std::string text;
    std::string caption;
    output::MessageButtons buttons;
    output::MessageIcon icon;
    friend bool operator==(const Message&, const Message&) = default;
};

class Owner final : public output::WaveOwner {
public:
    explicit Owner(Log& log) : log_(log) {}
    void ShowMessage(const std::string& text, const std::string& caption, output::MessageButtons buttons,
                     output::MessageIcon icon) override {
        log_.push_back("message");
        messages.push_back({text, caption, buttons, icon});
    }
    void SetCaption(const std::string& text) override { caption = text; }
    void TablesRebuilt() override {}
    void DrawScopesNow() override { log_.push_back("draw"); }

    std::vector<Message> messages;
    std::string caption = "Form3";

private:
    Log& log_;
};

class Allocator final : public output::BlockAllocator {
public:
    std::unique_ptr<std::uint8_t[]> Allocate(std::size_t bytes) override {
        requested.push_back(bytes);
        if (refuse) return nullptr;
        return std::make_unique<std::uint8_t[]>(bytes);
    }
    bool refuse = false;
    std::vector<std::size_t> requested;
};

}  // namespace fakes
