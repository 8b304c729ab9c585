#include "ui/outer_size.h"

#include <QEvent>
#include <QGuiApplication>

namespace ui {
namespace {

// The frame the designed outer sizes were drawn around: a 3-pixel border and a 30-pixel title bar.
constexpr QSize DesignedFrame{6, 33};

// On Wayland a frame of no size means the compositor draws its own (KWin's server-side
// decorations), of a size no client is told: the client is then the designed one. On X11 a
// window with no frame has no window manager, and the client is the whole outer size.
QSize FrameOf(const QWidget& window) {
    const QSize frame = window.frameGeometry().size() - window.size();
    if (frame.isNull() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return DesignedFrame;
    return frame;
}

}  // namespace

OuterSize::OuterSize(QWidget& window, QSize outer) : QObject(&window), window_(window), outer_(outer) {
    window_.setFixedSize(outer_);
    window_.installEventFilter(this);
}

bool OuterSize::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) {
        const QSize frame = FrameOf(window_);
        if (frame != frame_) {
            frame_ = frame;
            window_.setFixedSize(outer_ - frame);
        }
    }
    return false;
}

}  // namespace ui
