#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "output/wave_owner.h"

namespace ui {

// Shows a message owned by a window and returns once it is answered. Tests put a recorder here.
using MessageBoxFn =
    std::function<void(QWidget& owner, const QString& text, const QString& caption, output::MessageIcon icon)>;

// A modal QMessageBox with one OK button.
void ModalMessageBox(QWidget& owner, const QString& text, const QString& caption, output::MessageIcon icon);

}  // namespace ui
