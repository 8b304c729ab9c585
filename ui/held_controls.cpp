#include "ui/held_controls.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCoreApplication>
#include <QMouseEvent>

namespace ui {

void LetGoOfHeldControls(QWidget& window) {
    // A slider's repeat is private to it; only its own release handling stops it. A slider
    // that holds no press ignores the release.
    for (QAbstractSlider* slider : window.findChildren<QAbstractSlider*>()) {
        const QPointF inside = slider->rect().center();
        QMouseEvent release(QEvent::MouseButtonRelease, inside, slider->mapToGlobal(inside), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &release);
    }
    // Buttons are released without a click: the click that brought the box has been made.
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->isDown()) button->setDown(false);
    }
}

}  // namespace ui
