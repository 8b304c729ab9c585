#include "ui/windows.h"

namespace ui {

Windows::Windows(GeneratorLinks links) : Form1(), Form3(links), Form2(links.settings, Form3) {
    Form1.SetGeneratorWindow(Form3);
    Form3.SetModeDialog(Form2);
    Form1.show();
}

}  // namespace ui
