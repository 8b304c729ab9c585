// The wave output's window and memory, recorded; its devices are the kit's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "output/block_allocator.h"
#include "output/wave_owner.h"
#include "tests/support/fake_devices.h"

namespace fakes {

class Owner final : public output::WaveOwner {
public:
    explicit Owner(Log& log) : log_(log) {}
    void ShowMessage(const std::string& text, const std::string& caption, output::MessageButtons buttons,
                     output::MessageIcon icon) override {
        log_.push_back("message");
        messages.push_back({text, caption, icon, buttons});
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
