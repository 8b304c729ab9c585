#include "ui/painter_canvas.h"

#include <cstdlib>

namespace ui {
namespace {

// A dotted pen draws this many pixels, then leaves out as many.
constexpr int DotRun = 3;

QColor ToColor(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

}  // namespace

PainterCanvas::PainterCanvas(QPainter& painter) : painter_(painter) {}

void PainterCanvas::SetPen(std::uint32_t colour, PenStyle style, int width) {
    penColour_ = ToColor(colour);
    penStyle_ = style;
    penWidth_ = width < 1 ? 1 : width;
}

void PainterCanvas::SetBrush(std::uint32_t colour) { brushColour_ = ToColor(colour); }

void PainterCanvas::Rectangle(int left, int top, int right, int bottom) {
    if (right - left < 1 || bottom - top < 1) return;
    painter_.fillRect(QRect(left, top, right - left, bottom - top), brushColour_);
    // The outline lies inside the rectangle, on its last column and row.
    const QPoint saved = position_;
    MoveTo(left, top);
    Stroke(right - 1, top, true);
    Stroke(right - 1, bottom - 1, true);
    Stroke(left, bottom - 1, true);
    Stroke(left, top, true);
    position_ = saved;
}

void PainterCanvas::MoveTo(int x, int y) { position_ = QPoint(x, y); }

void PainterCanvas::LineTo(int x, int y) { Stroke(x, y, penStyle_ == PenStyle::Solid); }

// Bresenham from the current position up to, not including, (x, y).
// Qt's own lines include their end point and know no 3-on, 3-off dots, so the pixels are set here.
void PainterCanvas::Stroke(int x, int y, bool solid) {
    const int dx = std::abs(x - position_.x());
    const int dy = -std::abs(y - position_.y());
    const int stepX = position_.x() < x ? 1 : -1;
    const int stepY = position_.y() < y ? 1 : -1;
    int error = dx + dy;
    int px = position_.x();
    int py = position_.y();
    for (int n = 0; px != x || py != y; ++n) {
        if (solid || (n / DotRun) % 2 == 0) {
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
    position_ = QPoint(x, y);
}

}  // namespace ui
