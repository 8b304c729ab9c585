// Start-up: the program's state over its sound devices, its three windows, the event loop.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <exception>
#include <memory>

#include "app/command_line.h"
#include "app/data_folder.h"
#include "app/platform_choice.h"
#include "output/block_allocator.h"
#include "output/program.h"
#include "output/sound_system.h"
#include "ui/application.h"
#include "ui/message_box.h"
#include "ui/qt_translation.h"
#include "ui/windows.h"

namespace {

void RunProgram(QApplication& app) {
    // The sound server where there is one; the card through alsa-lib elsewhere.
    output::SoundSystem sound;
    output::Program program(
        {sound.Tone(), sound.Player({app::InstalledDataFolder()}), std::make_unique<output::HeapAllocator>()});
    // The windows after the state they show, so they go first; the hidden two after the menu
    // bar's first frame.
    ui::StartingWindows windows(program, ui::ModalMessageBox);
    app.exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    // Before the application object, which needs a display.
    if (const auto reply = app::CommandLineReply(argc, argv)) {
        std::fputs(reply->c_str(), stdout);
        return 0;
    }
    app::ChoosePlatform();
    QApplication app(argc, argv);
    // Lets a Wayland desktop match the windows to the installed entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral(TONEGEN_APP_ID));
    ui::SetUpApplication(app);
    const ui::QtTranslation qtTexts;
    // A failure while starting up (memory, most likely) is told in a message box, not a crash.
    try {
        RunProgram(app);
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(), QString::fromLocal8Bit(error.what()));
    }
    return 0;
}
