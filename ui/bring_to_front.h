#pragma once

#include <QWidget>

namespace ui {

// Shows a top-level window, restored if the window manager had minimised it, raised and
// given the keyboard.
void BringToFront(QWidget& window);

}  // namespace ui
