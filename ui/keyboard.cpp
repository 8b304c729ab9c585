#include "ui/keyboard.h"

#include <QPushButton>

namespace ui {

bool IsEnter(const QKeyEvent& event) {
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool PressFocusedButton(QWidget& window, const QKeyEvent& event) {
    auto* button = qobject_cast<QPushButton*>(window.focusWidget());
    if (!IsEnter(event) || button == nullptr) return false;
    // A held key repeats; one press is one click, as with the mouse.
    if (!event.isAutoRepeat()) button->click();
    return true;
}

}  // namespace ui
