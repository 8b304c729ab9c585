#include "ui/composition_guard.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>

namespace ui {

CompositionGuard::CompositionGuard(std::initializer_list<QLineEdit*> fields) : fields_(fields.begin(), fields.end()) {
    // A click anywhere in the program may take the keyboard from a field.
    QCoreApplication::instance()->installEventFilter(this);
}

CompositionGuard::~CompositionGuard() { QCoreApplication::instance()->removeEventFilter(this); }

bool CompositionGuard::Guards(QObject* object) const {
    return std::any_of(fields_.begin(), fields_.end(), [object](const QPointer<QLineEdit>& f) { return f == object; });
}

bool CompositionGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::InputMethod:
            return Guards(watched) && Follow(watched, *static_cast<QInputMethodEvent*>(event));
        case QEvent::MouseButtonPress:
            // Seen as it reaches the window, before Qt moves the keyboard to the widget pressed.
            if (composing_ && watched->isWindowType() && !PressesComposingField(watched, *event)) {
                CommitComposition();
            }
            return false;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (watched == composing_ && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) CommitComposition();
            return false;
        }
        case QEvent::FocusOut:
            // Another window took the keyboard: Qt commits nothing then.
            if (watched == composing_) CommitComposition();
            return false;
        default:
            return false;
    }
}

bool CompositionGuard::PressesComposingField(QObject* window, const QEvent& press) const {
    QWidget* top = composing_->window();
    if (window != top->windowHandle()) return false;
    const QPoint at = static_cast<const QMouseEvent&>(press).position().toPoint();
    return top->childAt(at) == composing_;
}

bool CompositionGuard::Follow(QObject* field, const QInputMethodEvent& event) {
    const QString preedit = event.preeditString();
    const QString commit = event.commitString();
    if (preedit.isEmpty() && commit.isEmpty()) {
        // A composition erased. ibus keeps it all the same, and commits it at the next reset.
        if (composing_ == field) {
            echo_ = preedit_;
            composing_ = nullptr;
            preedit_.clear();
        }
        return false;
    }
    if (preedit.isEmpty() && !echo_.isEmpty() && commit == echo_) {
        echo_.clear();
        return true;
    }
    // A composition that ends here may come again: ibus-mozc commits it when the window loses
    // the keyboard, and once more after.
    echo_ = preedit.isEmpty() && composing_ == field ? commit : QString();
    composing_ = preedit.isEmpty() ? nullptr : static_cast<QLineEdit*>(field);
    preedit_ = preedit;
    return false;
}

void CompositionGuard::CommitComposition() {
    QPointer<QLineEdit> field = composing_;
    const QString text = preedit_;
    if (QGuiApplication::focusObject() == field) {
        // To the object with the keyboard: ibus commits on commit(), fcitx5 on reset().
        QInputMethod* inputMethod = QGuiApplication::inputMethod();
        inputMethod->commit();
        if (composing_ == field) inputMethod->reset();
    }
    // The keyboard has gone already, to another window: the field is handed the text here.
    if (field && composing_ == field) {
        QInputMethodEvent committed;
        committed.setCommitString(text);
        QCoreApplication::sendEvent(field, &committed);
    }
    composing_ = nullptr;
    preedit_.clear();
    echo_ = text;
}

}  // namespace ui
