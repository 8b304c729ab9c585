#include "ui/keyboard.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

namespace ui {
namespace {

// Hands Enter on a button straight to its window. Not left to go up through the parents: a
// group box takes the keys a theme presses buttons with as its own too.
class EnterToWindow final : public QObject {
public:
    explicit EnterToWindow(QWidget& window) : QObject(&window), window_(window) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !IsEnter(*static_cast<QKeyEvent*>(event))) return false;
        QCoreApplication::sendEvent(&window_, event);
        event->accept();
        return true;
    }

private:
    QWidget& window_;
};

}  // namespace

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

void PassEnterToWindow(QWidget& window) {
    auto* filter = new EnterToWindow(window);
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) button->installEventFilter(filter);
}

}  // namespace ui
