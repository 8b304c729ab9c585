// Stand-ins for the program's sound-file player, its card and its window, for runs that only
// measure or listen to the tone.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

#include "output/message.h"
#include "output/sound_player.h"
#include "output/tone_device.h"
#include "output/wave_output.h"

namespace testsupport {

class SilentPlayer final : public output::SoundPlayer {
public:
    void PlayOnce(const std::string&) override {}
    void PlayLooping(const std::string&) override {}
    void Stop() override {}
};

// No card behind the server's stream, so that a run meant for the server never measures
// the card: each play is told at once that it did not open.
class NoCard final : public output::ToneDevice {
public:
    void Listen(output::ToneListener* listener) override { listener_ = listener; }
    void Play(const output::WaveFormat&, const output::LoopBuffer&, std::uint64_t play) override {
        if (listener_) listener_->Heard({play, output::ToneNews::What::NotOpened});
    }
    void Stop() override {}

private:
    output::ToneListener* listener_ = nullptr;
};

// What the window does with the wave output: it takes the device's news once woken, as the
// window's thread does, and counts the messages it would show, of starts and of news alike,
// printing each to `echo` when given one.
class CountingWindow {
public:
    explicit CountingWindow(output::WaveOutput& wave, std::FILE* echo = nullptr) : wave_(wave), echo_(echo) {
        wave_.WhenNewsComes([this] {
            {
                const std::lock_guard lock(mutex_);
                woken_ = true;
            }
            wake_.notify_all();
        });
    }
    ~CountingWindow() { wave_.WhenNewsComes({}); }
    CountingWindow(const CountingWindow&) = delete;
    CountingWindow& operator=(const CountingWindow&) = delete;

    // What a start or a restart leaves to show.
    void Show(const output::StartOutcome& outcome) { Count(outcome.message); }
    // Waits until news has come, at most `bound`, and takes all of it; false when none came.
    bool TakeNews(std::chrono::milliseconds bound) {
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait_for(lock, bound, [this] { return woken_; })) return false;
            woken_ = false;
        }
        Count(wave_.TakeNews());
        return true;
    }

    int messages = 0;

private:
    void Count(const std::optional<output::Message>& message) {
        if (!message) return;
        if (echo_) std::fprintf(echo_, "message: %s\n", message->text.c_str());
        ++messages;
    }

    output::WaveOutput& wave_;
    std::FILE* echo_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool woken_ = false;  // under mutex_
};

}  // namespace testsupport
