#pragma once

#include <QCoreApplication>
#include <QString>
#include <QWidget>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "engine/tone.h"
#include "output/block_allocator.h"
#include "output/program.h"
#include "output/wave_output.h"
#include "tests/support/fake_devices.h"
#include "ui/message_box.h"
#include "ui/windows.h"

namespace fakes {

// The program as the entry point builds it, with fake devices and recorded message boxes.
struct Program {
    std::unique_ptr<Device> deviceOwned = std::make_unique<Device>();
    std::unique_ptr<Player> playerOwned = std::make_unique<Player>();
    Device& device = *deviceOwned;
    Player& player = *playerOwned;
    output::Program program{{std::move(deviceOwned), std::move(playerOwned), std::make_unique<output::HeapAllocator>()}};
    engine::ToneSettings& settings = program.Settings();
    const output::PlayingFlag& playing = program.Playing();
    std::vector<Message> messages;
    // Runs after a message is recorded: a real box, where a test needs one.
    ui::MessageBoxFn thenShow;
    ui::Windows windows{program, [this](QWidget& owner, const QString& text, const QString& caption,
                                        output::MessageIcon icon) {
                            messages.push_back({text.toStdString(), caption.toStdString(), icon});
                            if (thenShow) thenShow(owner, text, caption, icon);
                        }};
    // What the window leaves to its event loop has been done: the device's news read, and
    // its messages shown.
    void Settle() {
        for (int round = 0; round < 10; ++round) QCoreApplication::processEvents();
    }
    ui::TForm1& form1 = windows.Form1;
    ui::TForm3& form3 = windows.Form3;
    ui::TForm2& form2 = windows.Form2;
};

}  // namespace fakes
