#pragma once

#include <QPainter>

#include "ui/scope_canvas.h"

namespace ui {

// The scope canvas on a QPainter, with the end-point and rectangle rules the scope expects.
// On a screen of more device pixels than logical ones it draws at the device's resolution:
// the same geometry, scaled, with pens counted in device pixels, so lines stay one pixel thin.
// At one device pixel per logical pixel it draws exactly the logical pixels.
class PainterCanvas final : public ScopeCanvas {
public:
    explicit PainterCanvas(QPainter& painter);
    ~PainterCanvas() override;
    PainterCanvas(const PainterCanvas&) = delete;
    PainterCanvas& operator=(const PainterCanvas&) = delete;

    void SetPen(std::uint32_t colour, PenStyle style, int width) override;
    void SetBrush(std::uint32_t colour) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;

private:
    // A logical coordinate's device pixel.
    int Device(int logical) const;
    QPoint Device(int x, int y) const { return {Device(x), Device(y)}; }
    // From the current position up to, not including, `end`; both in device pixels.
    void Stroke(QPoint end, bool solid);

    QPainter& painter_;
    qreal scale_;  // device pixels per logical pixel
    QPoint position_;  // in device pixels
    QColor penColour_ = Qt::black;
    PenStyle penStyle_ = PenStyle::Solid;
    int penWidth_ = 1;  // device pixels
    QColor brushColour_ = Qt::white;
};

}  // namespace ui
