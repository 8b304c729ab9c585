#pragma once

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

}  // namespace ui
