#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace ui {

// Where a window of `outer` size, frame included, goes on `area`, the primary screen's available
// area: at `designed` from its top-left corner, moved as little as needed to lie on it whole. A
// window larger than the area keeps its top-left corner, and so its title bar, on it.
QPoint PlaceWhole(QPoint designed, QSize outer, QRect area);

// Puts a top-level window's frame at its designed place on the primary screen. The frame's size
// is known only once a window manager has framed the window: until then, and when first shown,
// the place is looked at again and the window moved if the screens or the frame call for it.
// After that the window is left where it is, as the user may have moved it.
class DesignedPlace final : public QObject {
public:
    DesignedPlace(QWidget& window, QPoint designed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QWidget& window_;
    QPoint designed_;
    bool framed_ = false;
};

}  // namespace ui
