#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/pcm_block.h"
#include "engine/tone.h"
#include "output/audio_backend.h"
#include "output/block_allocator.h"
#include "output/program.h"
#include "output/sound_player.h"
#include "output/wave_output.h"
#include "ui/message_box.h"
#include "ui/windows.h"

namespace fakes {

// A device that keeps a copy of every buffer written to it.
struct Backend final : output::AudioBackend {
    bool refuseOpen = false;
    bool open = false;
    int opens = 0;
    int resets = 0;
    std::vector<output::WaveFormat> formats;
    std::vector<std::vector<std::uint8_t>> written;

    bool Open(std::uint32_t, const output::WaveFormat& format) override {
        if (refuseOpen || open) return false;
        open = true;
        ++opens;
        formats.push_back(format);
        return true;
    }
    bool Write(const output::LoopBuffer& buffer) override {
        written.emplace_back(buffer.data, buffer.data + buffer.length);
        return true;
    }
    void Reset() override { ++resets; }
    void Close() override { open = false; }
};

struct Player final : output::SoundPlayer {
    std::vector<std::string> calls;

    void PlayOnce(const std::string& file) override { calls.push_back("once " + file); }
    void PlayLooping(const std::string& file) override { calls.push_back("loop " + file); }
    void Stop() override { calls.push_back("stop"); }
};

struct Message {
    QString text;
    QString caption;
    output::MessageIcon icon;
    friend bool operator==(const Message&, const Message&) = default;
    friend void PrintTo(const Message& m, std::ostream* os) {
        *os << '"' << m.text.toStdString() << "\" / \"" << m.caption.toStdString() << '"';
    }
};

// The program as the entry point builds it, with fake devices and recorded message boxes.
struct Program {
    std::unique_ptr<Backend> backendOwned = std::make_unique<Backend>();
    std::unique_ptr<Player> playerOwned = std::make_unique<Player>();
    Backend& backend = *backendOwned;
    Player& player = *playerOwned;
    output::Program program{{std::move(backendOwned), std::move(playerOwned), std::make_unique<output::HeapAllocator>()}};
    engine::ToneSettings& settings = program.Settings();
    const output::PlayingFlag& playing = program.Playing();
    std::vector<Message> messages;
    // Runs after a message is recorded: a real box, where a test needs one.
    ui::MessageBoxFn thenShow;
    ui::Windows windows{program, [this](QWidget& owner, const QString& text, const QString& caption,
                                        output::MessageIcon icon) {
                            messages.push_back({text, caption, icon});
                            if (thenShow) thenShow(owner, text, caption, icon);
                        }};
    ui::TForm1& form1 = windows.Form1;
    ui::TForm3& form3 = windows.Form3;
    ui::TForm2& form2 = windows.Form2;
};

// The block the device should be looping for these settings.
inline std::vector<std::uint8_t> ExpectedBlock(const engine::ToneSettings& settings) {
    auto channel1 = std::make_unique<engine::SampleTable>();
    auto channel2 = std::make_unique<engine::SampleTable>();
    engine::SynthesizeChannels(settings, *channel1, *channel2);
    std::vector<std::uint8_t> block(engine::PcmBlockBytes);
    engine::BuildPcmBlock(settings.outputMode, *channel1, *channel2, block.data());
    block.resize(engine::PlayedBytes);
    return block;
}

}  // namespace fakes
