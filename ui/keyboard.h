#pragma once

#include <QKeyEvent>
#include <QWidget>

namespace ui {

bool IsEnter(const QKeyEvent& event);

// Enter presses the focused push button of `window`, once per key press. Returns whether it did.
bool PressFocusedButton(QWidget& window, const QKeyEvent& event);

// Enter on any button of `window` goes to the window's own handling, whatever the platform theme
// binds it to: GTK3's theme makes a focused button take Enter itself, so a radio button would keep
// it from the dialog. For the buttons `window` holds when called.
void PassEnterToWindow(QWidget& window);

}  // namespace ui
