#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "output/message.h"

namespace ui {

// Shows a message owned by a window and returns once it is answered. Tests put a recorder here.
using MessageBoxFn =
    std::function<void(QWidget& owner, const QString& text, const QString& caption, output::MessageIcon icon)>;

// A modal QMessageBox with one OK button, wide enough for its whole caption in a title bar.
void ModalMessageBox(QWidget& owner, const QString& text, const QString& caption, output::MessageIcon icon);

// The width a box needs so that a window manager's title bar shows `caption` whole, beside its buttons.
int CaptionWidth(const QString& caption);

}  // namespace ui
