// The menu bar, Form1 (titled "MENU"), by its designed names. Positions: form1_layout in
// ui/menu_layout.h, under the same names.
//
//   name     the user sees                     handler       layout
//   Button1  周波数出力 (shows the generator)  Button1Click  on the window
//   Button4  終了 (ends the program)           Button4Click  on the window
#pragma once

#include <QPushButton>
#include <QWidget>

namespace ui {

// The main window: a bar that opens the generator window and ends the program.
class TForm1 final : public QWidget {
    Q_OBJECT

public:
    TForm1();

    // The generator window, which is created after this one.
    void SetGeneratorWindow(QWidget& form3);

    void Button1Click();
    // Ends the process at once with status 0; a playing tone stops with it.
    [[noreturn]] void Button4Click();

    QPushButton* Button1;
    QPushButton* Button4;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Closing the menu bar ends the event loop, whatever else is open.
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* generator_ = nullptr;
};

}  // namespace ui
