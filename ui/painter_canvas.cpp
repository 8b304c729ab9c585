#include "ui/painter_canvas.h"

#include <QPaintDevice>
#include <cmath>
#include <cstdlib>

namespace ui {
namespace {

// A dotted pen draws this many logical pixels, then leaves out as many.
constexpr int DotRun = 3;

QColor ToColor(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

}  // namespace

PainterCanvas::PainterCanvas(QPainter& painter)
    : painter_(painter), scale_(painter.device()->devicePixelRatio()) {
    // Undoes the painter's own scaling, so one unit here is one device pixel.
    painter_.save();
    painter_.scale(1 / scale_, 1 / scale_);
}

PainterCanvas::~PainterCanvas() { painter_.restore(); }

int PainterCanvas::Device(int logical) const { return static_cast<int>(std::lround(logical * scale_)); }

void PainterCanvas::SetPen(std::uint32_t colour, PenStyle style, int width) {
    penColour_ = ToColor(colour);
    penStyle_ = style;
    penWidth_ = width < 1 ? 1 : width;
}

void PainterCanvas::SetBrush(std::uint32_t colour) { brushColour_ = ToColor(colour); }

void PainterCanvas::Rectangle(int left, int top, int right, int bottom) {
    if (right - left < 1 || bottom - top < 1) return;
    const QRect area(Device(left, top), Device(right, bottom) - QPoint(1, 1));
    painter_.fillRect(area, brushColour_);
    // The outline lies inside the rectangle, on its last column and row.
    const QPoint saved = position_;
    position_ = area.topLeft();
    Stroke(area.topRight(), true);
    Stroke(area.bottomRight(), true);
    Stroke(area.bottomLeft(), true);
    Stroke(area.topLeft(), true);
    position_ = saved;
}

void PainterCanvas::MoveTo(int x, int y) { position_ = Device(x, y); }

void PainterCanvas::LineTo(int x, int y) { Stroke(Device(x, y), penStyle_ == PenStyle::Solid); }

// Bresenham from the current position up to, not including, the end.
// Qt's own lines include their end point and know no 3-on, 3-off dots, so the pixels are set here.
void PainterCanvas::Stroke(QPoint end, bool solid) {
    const int x = end.x();
    const int y = end.y();
    const int dx = std::abs(x - position_.x());
    const int dy = -std::abs(y - position_.y());
    const int stepX = position_.x() < x ? 1 : -1;
    const int stepY = position_.y() < y ? 1 : -1;
    const int dotRun = Device(DotRun);
    int error = dx + dy;
    int px = position_.x();
    int py = position_.y();
    for (int n = 0; px != x || py != y; ++n) {
        if (solid || (n / dotRun) % 2 == 0) {
            painter_.fillRect(QRect(px, py, penWidth_, penWidth_), penColour_);
        }
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            px += stepX;
        }
        if (twice <= dx) {
            error += dx;
            py += stepY;
        }
    }
    position_ = end;
}

}  // namespace ui
