#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>
#include <initializer_list>
#include <vector>

namespace ui {

// Ends an input method's composition in the field where it was typed. When a click elsewhere,
// Tab or another window takes the keyboard from a field that is still composing, the composed
// text is committed into that field first. ibus then commits the same text once more, a moment
// later, into wherever the keyboard is by then: Qt 6.4 hands the field the composed text itself
// and resets the input method, and ibus-daemon commits a composition of ibus-mozc's again at a
// reset or when the window loses the keyboard, even one erased with BackSpace. So the first
// commit equal to the composition that last ended, before anything else is composed, is taken
// for that echo and dropped. (The cost: that same text committed directly, with no composition,
// as the very next input, is lost once.)
class CompositionGuard final : public QObject {
public:
    explicit CompositionGuard(std::initializer_list<QLineEdit*> fields);
    ~CompositionGuard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Guards(QObject* object) const;
    bool PressesComposingField(QObject* window, const QEvent& press) const;
    // Whether the event is the echo, which is then dropped.
    bool Follow(QObject* field, const QInputMethodEvent& event);
    void CommitComposition();

    std::vector<QPointer<QLineEdit>> fields_;
    QPointer<QLineEdit> composing_;
    QString preedit_;
    QString echo_;  // what the input method may commit again
};

}  // namespace ui
