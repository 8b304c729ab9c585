/*
 * Puts a window's frame at a fixed offset into the primary screen's available area. The
 * constructor places it once, then watches its events. Each show, move or resize places it again,
 * up to and including the first at which the frame's size differs from the client's.
 */
#include "ui/designed_place.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace ui {
namespace {

// Where `start` goes along one side of `length` pixels, for a window `size` long.
int Along(int start, int size, int areaStart, int length) {
    // The outer max wins for a window longer than the area: start 5, size 900 on 0 to 800 gives
    // -100, then 0.
    return std::max(areaStart, std::min(start, areaStart + length - size));
}

QRect PrimaryArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? QRect() : screen->availableGeometry();
}

}  // namespace

QPoint PlaceWhole(QPoint designed, QSize outer, QRect area) {
    const QPoint wanted = area.topLeft() + designed;
    return {Along(wanted.x(), outer.width(), area.left(), area.width()),
            Along(wanted.y(), outer.height(), area.top(), area.height())};
}

DesignedPlace::DesignedPlace(QWidget& window, QPoint designed) : QObject(&window), window_(window), designed_(designed) {
    Place();
    window_.installEventFilter(this);
}

bool DesignedPlace::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!framed_ && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)) {
        // Set before Place(), whose move can send a Move event back into this filter.
        framed_ = window_.frameGeometry().size() != window_.size();
        Place();
    }
    return false;
}

void DesignedPlace::Place() {
    const QRect area = PrimaryArea();
    // With no primary screen the window stays where it is.
    if (area.isEmpty()) return;
    const QPoint place = PlaceWhole(designed_, window_.frameGeometry().size(), area);
    // A window's position is its frame's.
    if (window_.pos() != place) window_.move(place);
}

}  // namespace ui
