#pragma once

#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/menu.h"

namespace ui {

// The program's three windows, created in order (menu bar, generator, mode dialog), wired to
// each other, with only the menu bar shown.
struct Windows {
    explicit Windows(GeneratorLinks links);

    TForm1 Form1;
    TForm3 Form3;
    TForm2 Form2;
};

}  // namespace ui
