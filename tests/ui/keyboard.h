#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>

namespace fakes {

// Waits until `window` itself has the keyboard. (Qt counts a dialog as active while its
// owner window is, so qWaitForWindowActive does not wait for the dialog.)
inline bool WaitActive(QWidget& window) {
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; });
}

// Shows a window and waits until it has the keyboard.
inline bool Activate(QWidget& window) {
    window.show();
    window.activateWindow();
    return WaitActive(window);
}

inline QWidget* Focused() { return QApplication::focusWidget(); }

// A key pressed and released where the keyboard focus is, as a user types it.
inline void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Focused(), key, modifiers);
}

// Typed where the focus is: ASCII key by key, anything else committed by the input method.
inline void Type(const char* text) {
    const QString typed = QString::fromUtf8(text);
    for (const QChar c : typed) {
        if (c.unicode() > 0x7F) {
            QInputMethodEvent commit;
            commit.setCommitString(typed);
            QApplication::sendEvent(Focused(), &commit);
            return;
        }
    }
    QTest::keyClicks(Focused(), text);
}

// Presses Tab until `target` has the focus; false if it never gets it.
inline bool TabTo(QWidget* target) {
    constexpr int MostStops = 40;
    for (int i = 0; i < MostStops && Focused() != target; ++i) Key(Qt::Key_Tab);
    return Focused() == target;
}

}  // namespace fakes
