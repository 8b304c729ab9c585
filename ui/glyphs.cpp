/*
 * Draws the button pictures in code. Each function pairs a logical size with a VectorIcon holding
 * a drawing routine that works in those logical pixels. The three wave pictures only compute a
 * polyline and share WaveGlyph for ground, zero line and stroke; the others paint filled shapes
 * directly.
 */
#include "ui/glyphs.h"

#include <QPolygon>
#include <cmath>
#include <numbers>

#include "ui/vector_icon.h"

namespace ui {
namespace {

constexpr int WaveGlyphSize = 12;  // pixels
// Row 6 of 0 to 11. With a height of 4 the waves reach rows 2 to 10 and stay inside the picture.
constexpr int ZeroRow = WaveGlyphSize / 2;
constexpr int WaveHeight = 4;  // pixels above and below the zero line
constexpr int DotGlyphSize = 9;
constexpr int ButtonGlyphSize = 16;

// An aliased stroke covers the pixel to the right of and below its coordinates. When the
// painter is scaled up, centre the strokes on those pixels so the lines keep their places.
void CentreStrokes(QPainter& painter) {
    // At scale 2, column 3 covers device pixels 6 and 7, and its centre is (3 + 0.5) * 2 = 7. At
    // scale 1 the aliased stroke already falls on the right pixel, so nothing is shifted.
    if (painter.transform().m11() > 1) {
        painter.translate(0.5, 0.5);
    }
}

Glyph WaveGlyph(QPolygon wave) {
    const QSize size(WaveGlyphSize, WaveGlyphSize);
    // The routine holds its own copy of the wave, as it may run after this function has returned.
    // The zero line is drawn first so that the wave stays unbroken where they cross.
    return {VectorIcon(size, Qt::white,
                       [wave](QPainter& painter) {
                           CentreStrokes(painter);
                           painter.setPen(Qt::gray);
                           painter.drawLine(0, ZeroRow, WaveGlyphSize - 1, ZeroRow);
                           painter.setPen(Qt::black);
                           painter.drawPolyline(wave);
                       }),
            size};
}

}  // namespace

Glyph SineGlyph() {
    QPolygon wave;
    for (int x = 0; x < WaveGlyphSize; ++x) {
        // Dividing by 11 rather than 12 makes the last column complete the period, so both ends
        // sit on the zero line. For x = 3 the sine is about 0.99, which rounds to 4 pixels and
        // gives row 6 - 4 = 2; the subtraction is there because y grows downwards.
        const double phase = 2 * std::numbers::pi * x / (WaveGlyphSize - 1);
        wave << QPoint(x, ZeroRow - static_cast<int>(std::lround(WaveHeight * std::sin(phase))));
    }
    return WaveGlyph(wave);
}

Glyph SquareGlyph() {
    constexpr int high = ZeroRow - WaveHeight;
    constexpr int low = ZeroRow + WaveHeight;
    constexpr int middle = WaveGlyphSize / 2;
    constexpr int last = WaveGlyphSize - 1;
    // Up to row 2 at column 0, down to row 10 at column 6, and back to the zero line at column 11.
    return WaveGlyph(QPolygon({{0, ZeroRow}, {0, high}, {middle, high}, {middle, low}, {last, low}, {last, ZeroRow}}));
}

Glyph SawtoothGlyph() {
    constexpr int middle = WaveGlyphSize / 2;
    constexpr int last = WaveGlyphSize - 1;
    // Starts halfway up the ramp, so the jump from row 2 to row 10 falls at column 6 and both ends
    // meet the zero line.
    return WaveGlyph(QPolygon(
        {{0, ZeroRow}, {middle, ZeroRow - WaveHeight}, {middle, ZeroRow + WaveHeight}, {last, ZeroRow}}));
}

Glyph DotGlyph() {
    const QSize size(DotGlyphSize, DotGlyphSize);
    return {VectorIcon(size, Qt::transparent,
                       [](QPainter& painter) {
                           painter.setRenderHint(QPainter::Antialiasing);
                           painter.setPen(Qt::NoPen);
                           painter.setBrush(Qt::red);
                           // Inset by half a pixel, the circle runs from 0.5 to 8.5 and is centred
                           // at 4.5, the middle of the 9 pixels.
                           painter.drawEllipse(QRectF(0.5, 0.5, DotGlyphSize - 1, DotGlyphSize - 1));
                       }),
            size};
}

Glyph PlayGlyph() {
    const QSize size(ButtonGlyphSize, ButtonGlyphSize);
    return {VectorIcon(size, Qt::transparent,
                       [](QPainter& painter) {
                           painter.setPen(Qt::NoPen);
                           painter.setBrush(Qt::red);
                           painter.drawPolygon(QPolygon({{4, 2}, {13, 8}, {4, 14}}));
                       }),
            size};
}

Glyph StopGlyph() {
    const QSize size(ButtonGlyphSize, ButtonGlyphSize);
    return {VectorIcon(size, Qt::transparent,
                       [](QPainter& painter) {
                           constexpr int barWidth = 3;
                           constexpr int barHeight = 11;
                           // The bars fill columns 4 to 6 and 9 to 11, which leaves 4 free columns
                           // on either side and 2 between them.
                           painter.fillRect(4, 3, barWidth, barHeight, Qt::blue);
                           painter.fillRect(9, 3, barWidth, barHeight, Qt::blue);
                       }),
            size};
}

}  // namespace ui
