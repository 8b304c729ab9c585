#pragma once

#include <QPainter>

#include "ui/scope_canvas.h"

namespace ui {

// The scope canvas on a QPainter, with the end-point and rectangle rules the scope expects.
class PainterCanvas final : public ScopeCanvas {
public:
    explicit PainterCanvas(QPainter& painter);

    void SetPen(std::uint32_t colour, PenStyle style, int width) override;
    void SetBrush(std::uint32_t colour) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;

private:
    void Stroke(int x, int y, bool solid);

    QPainter& painter_;
    QPoint position_;
    QColor penColour_ = Qt::black;
    PenStyle penStyle_ = PenStyle::Solid;
    int penWidth_ = 1;
    QColor brushColour_ = Qt::white;
};

}  // namespace ui
