#pragma once

#include <QObject>
#include <optional>

#include "output/program.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/message_box.h"
#include "ui/menu.h"

namespace ui {

// The program's three windows over its state, wired to each other, with only the menu bar
// shown. Built in the order written (menu bar, generator, mode dialog) and torn down in
// reverse: the mode dialog is also a Qt child of the generator window, so it must go first,
// before the generator window would delete it as its child.
struct Windows {
    Windows(output::Program& program, MessageBoxFn showMessage);

    TForm1 Form1;
    TForm3 Form3;
    TForm2 Form2;
};

// The same windows as the program starts them: the menu bar shown and drawn first, then the
// hidden generator window and mode dialog built in that order, so that their fields and fonts do
// not hold the first frame up. Built at once if 周波数出力 is pressed first, and after
// FallbackMilliseconds should the menu bar never be drawn. Torn down in reverse, as above.
class StartingWindows final : public QObject {
    Q_OBJECT

public:
    static constexpr int FallbackMilliseconds = 500;

    StartingWindows(output::Program& program, MessageBoxFn showMessage);
    ~StartingWindows() override;

    // Builds and wires the generator window and the mode dialog, once.
    void CreateHiddenWindows();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    output::Program& program_;
    MessageBoxFn showMessage_;
    bool begun_ = false;
    TForm1 menu_;
    std::optional<TForm3> generator_;
    std::optional<TForm2> modeDialog_;
};

}  // namespace ui
