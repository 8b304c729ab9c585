#include "ui/outer_size.h"

#include <QEvent>

namespace ui {

OuterSize::OuterSize(QWidget& window, QSize outer) : QObject(&window), window_(window), outer_(outer) {
    window_.setFixedSize(outer_);
    window_.installEventFilter(this);
}

bool OuterSize::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) {
        const QSize frame = window_.frameGeometry().size() - window_.size();
        if (frame != frame_) {
            frame_ = frame;
            window_.setFixedSize(outer_ - frame);
        }
    }
    return false;
}

}  // namespace ui
