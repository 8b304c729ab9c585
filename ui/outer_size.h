#pragma once

#include <QObject>
#include <QSize>
#include <QWidget>

namespace ui {

// Keeps a top-level window's outer size, frame included, at its designed size, and the user
// from resizing it. The frame is known only once a window manager has framed the window, so the
// client's fixed size is set again whenever the frame's size changes; with no window manager the
// client is the whole outer size, and under a Wayland compositor that draws a frame of its own,
// whose size it does not tell, the client is the designed one.
class OuterSize final : public QObject {
public:
    OuterSize(QWidget& window, QSize outer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QSize outer_;
    QSize frame_{0, 0};
};

}  // namespace ui
