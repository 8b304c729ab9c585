#pragma once

#include <QWidget>

namespace ui {

// Draws a ring around `control` while it has the keyboard focus, for controls whose
// style shows no focus of its own (scroll bars, up-downs).
void ShowFocusRing(QWidget* control);

}  // namespace ui
