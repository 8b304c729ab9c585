#pragma once

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QSize>
#include <functional>

namespace ui {

// Draws a picture in its own logical pixels; the painter is already scaled to the device.
using DrawPicture = std::function<void(QPainter& painter)>;

// An icon painted afresh for every size and device pixel ratio it is asked for.
QIcon VectorIcon(QSize logicalSize, QColor ground, DrawPicture draw);

}  // namespace ui
