#include "ui/windows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <exception>
#include <utility>

namespace ui {
namespace {

GeneratorLinks LinksOf(output::Program& program, MessageBoxFn showMessage) {
    return {program.Settings(), program.Channel1(), program.Channel2(), program.Output(), program.Player(),
            std::move(showMessage)};
}

void Wire(TForm1& menu, TForm3& generator, TForm2& modeDialog) {
    menu.SetGeneratorWindow(generator);
    generator.SetModeDialog(modeDialog);
}

}  // namespace

Windows::Windows(output::Program& program, MessageBoxFn showMessage)
    : Form1(), Form3(LinksOf(program, std::move(showMessage))), Form2(program.Settings(), Form3) {
    Wire(Form1, Form3, Form2);
    Form1.show();
}

StartingWindows::StartingWindows(output::Program& program, MessageBoxFn showMessage)
    : program_(program), showMessage_(std::move(showMessage)) {
    menu_.installEventFilter(this);
    // Before the menu bar's own handler, which needs the generator window.
    connect(menu_.Button1, &QPushButton::pressed, this, &StartingWindows::CreateHiddenWindows);
    QTimer::singleShot(FallbackMilliseconds, this, &StartingWindows::CreateHiddenWindows);
    menu_.show();
}

// Ending before the first frame leaves the filter on the menu bar, which goes after this body.
StartingWindows::~StartingWindows() { menu_.removeEventFilter(this); }

void StartingWindows::CreateHiddenWindows() {
    if (begun_) return;
    begun_ = true;
    menu_.removeEventFilter(this);
    // No exception may cross the event loop: a failure is told and ends the program, as one
    // while the menu bar was built does.
    try {
        generator_.emplace(LinksOf(program_, showMessage_));
        modeDialog_.emplace(program_.Settings(), *generator_);
    } catch (const std::exception& error) {
        modeDialog_.reset();
        generator_.reset();
        menu_.hide();
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(), QString::fromLocal8Bit(error.what()));
        QCoreApplication::exit(0);
        return;
    }
    Wire(menu_, *generator_, *modeDialog_);
}

bool StartingWindows::eventFilter(QObject* watched, QEvent* event) {
    // Queued, so the frame being painted is flushed to the screen first.
    if (watched == &menu_ && event->type() == QEvent::Paint) {
        menu_.removeEventFilter(this);
        QMetaObject::invokeMethod(this, &StartingWindows::CreateHiddenWindows, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
