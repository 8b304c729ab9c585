#include "ui/windows.h"

#include <utility>

namespace ui {

Windows::Windows(output::Program& program, MessageBoxFn showMessage)
    : Form1(),
      Form3({program.Settings(), program.Channel1(), program.Channel2(), program.Output(), program.Player(),
             std::move(showMessage)}),
      Form2(program.Settings(), Form3) {
    Form1.SetGeneratorWindow(Form3);
    Form3.SetModeDialog(Form2);
    Form1.show();
}

}  // namespace ui
