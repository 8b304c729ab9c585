// Do-nothing stand-ins for the program's sound-file player and window, for runs that only
// measure or listen to the tone.
#pragma once

#include <cstdio>
#include <string>

#include "output/sound_player.h"
#include "output/wave_owner.h"

namespace testsupport {

class SilentPlayer final : public output::SoundPlayer {
public:
    void PlayOnce(const std::string&) override {}
    void PlayLooping(const std::string&) override {}
    void Stop() override {}
};

// Counts the messages the window would show, and prints each to `echo` when given one.
class CountingOwner final : public output::WaveOwner {
public:
    CountingOwner() = default;
    explicit CountingOwner(std::FILE* echo) : echo_(echo) {}

    void ShowMessage(const std::string& text, const std::string&, output::MessageButtons, output::MessageIcon) override {
        if (echo_) std::fprintf(echo_, "message: %s\n", text.c_str());
        ++messages;
    }
    void SetCaption(const std::string&) override {}
    void TablesRebuilt() override {}
    void DrawScopesNow() override {}

    int messages = 0;

private:
    std::FILE* echo_ = nullptr;
};

}  // namespace testsupport
