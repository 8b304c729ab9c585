#pragma once

#include <QKeyEvent>
#include <QWidget>

namespace ui {

bool IsEnter(const QKeyEvent& event);

// Enter presses the focused push button of `window`, once per key press. Returns whether it did.
bool PressFocusedButton(QWidget& window, const QKeyEvent& event);

}  // namespace ui
