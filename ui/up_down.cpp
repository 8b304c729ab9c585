/*
 * Arrow clicks and the Up and Down keys meet in Step, which goes through MoveTo. That clamps the
 * position and, if it changed, tells assistive technology and then listeners. SetRange and
 * SetPosition change it silently.
 */
#include "ui/up_down.h"

#include <QAccessible>
#include <QKeyEvent>
#include <algorithm>

#include "ui/focus_ring.h"

namespace ui {
namespace {

QToolButton* ArrowButton(QWidget* parent, const char* name, Qt::ArrowType arrow, const QString& spoken) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);  // held down, it keeps stepping
    // The up-down takes the focus as a whole; its arrows are for the mouse.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(spoken);
    return button;
}

}  // namespace

UpDown::UpDown(QWidget* parent)
    : QWidget(parent),
      up_(ArrowButton(this, "up", Qt::UpArrow, QStringLiteral("上げる"))),
      down_(ArrowButton(this, "down", Qt::DownArrow, QStringLiteral("下げる"))) {
    setFocusPolicy(Qt::TabFocus);
    ShowFocusRing(this);
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

// The minimum must not exceed the maximum, as std::clamp requires. A position outside the new
// range moves to its nearer end.
void UpDown::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    position_ = std::clamp(position_, minimum_, maximum_);
}

void UpDown::SetIncrement(int increment) { increment_ = increment; }

void UpDown::SetPosition(int position) { position_ = std::clamp(position, minimum_, maximum_); }

void UpDown::MoveTo(int position) {
    const int next = std::clamp(position, minimum_, maximum_);
    // With a range of 0 to 100 and an increment of 10, a step up from 95 stops at 100 and is
    // reported; the next one ends here.
    if (next == position_) {
        return;
    }
    // Stored before anyone is told, so a listener that reads Position() gets the new value.
    position_ = next;
    QAccessibleValueChangeEvent changed(this, position_);
    QAccessible::updateAccessibility(&changed);
    emit clicked();
}

void UpDown::Step(int direction) { MoveTo(position_ + direction * increment_); }

void UpDown::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up: Step(1); break;
        case Qt::Key_Down: Step(-1); break;
        default: QWidget::keyPressEvent(event); break;
    }
}

void UpDown::resizeEvent(QResizeEvent*) {
    // An odd height gives the spare pixel to the lower button: 25 splits into 12 and 13.
    const int upHeight = height() / 2;
    up_->setGeometry(0, 0, width(), upHeight);
    down_->setGeometry(0, upHeight, width(), height() - upHeight);
}

}  // namespace ui
