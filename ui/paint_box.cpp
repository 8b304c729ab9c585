/*
 * Lends listeners a painter that lives only for the paint event.
 */
#include "ui/paint_box.h"

namespace ui {

void PaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    emit painting(painter);
}

}  // namespace ui
