#include "ui/bring_to_front.h"

namespace ui {

void BringToFront(QWidget& window) {
    // A minimised window is still visible to Qt, so show() leaves it minimised, and Qt asks
    // for activation only once the window is mapped again: the window manager must first be
    // told the window is no longer minimised.
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace ui
