#include "ui/menu.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <cstdlib>

#include "ui/bring_to_front.h"
#include "ui/controls.h"
#include "ui/designed_place.h"
#include "ui/fonts.h"
#include "ui/keyboard.h"
#include "ui/menu_layout.h"
#include "ui/readings.h"

namespace ui {
namespace {

// The frame's place from the primary screen's top-left corner, and the content's size, whatever
// the frame around it.
constexpr QPoint WindowPosition{5, 3};
constexpr QSize ClientSize{538, 37};
constexpr int WindowFontPixels = 12;

}  // namespace

TForm1::TForm1() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("MENU"));
    setFixedSize(ClientSize);
    new DesignedPlace(*this, WindowPosition);
    setFont(PixelFont(PGothic, WindowFontPixels));

    Button1 = Place<QPushButton>(this, "Button1", form1_layout::Button1);
    Button1->setText(QStringLiteral("周波数出力"));
    Button4 = Place<QPushButton>(this, "Button4", form1_layout::Button4);
    Button4->setText(QStringLiteral("終了"));
    setAccessibleName(MenuReading());
    setAccessibleDescription(QStringLiteral("メニュー: 周波数出力のウィンドウを開くか、終了する"));
    Button1->setAccessibleDescription(QStringLiteral("周波数出力のウィンドウを開く"));
    Button4->setAccessibleDescription(QStringLiteral("プログラムを終了する"));
    PassEnterToWindow(*this);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
}

// Keeps only the address: the window stays the caller's and must outlive any click on Button1.
void TForm1::SetGeneratorWindow(QWidget& form3) { generator_ = &form3; }

void TForm1::Button1Click() {
    // Until SetGeneratorWindow has been called, a click does nothing.
    if (generator_ == nullptr) {
        return;
    }
    BringToFront(*generator_);
}

void TForm1::Button4Click() {
    // At once: no event loop to unwind, no destructors; the sound device goes with the process.
    std::_Exit(0);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    // Only an Enter that pressed a button is used up here; other keys go on to Qt's default
    // handling.
    if (!PressFocusedButton(*this, *event)) QWidget::keyPressEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    event->accept();
    // Needed because SetUpApplication turns off quitting on the last window closed.
    QCoreApplication::quit();
}

}  // namespace ui
