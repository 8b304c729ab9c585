#include "ui/glyphs.h"

#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <numbers>

namespace ui {
namespace {

constexpr int WaveGlyphSize = 12;  // pixels
constexpr int ZeroRow = WaveGlyphSize / 2;
constexpr int WaveHeight = 4;  // pixels above and below the zero line
constexpr int DotGlyphSize = 9;
constexpr int ButtonGlyphSize = 16;

QPixmap Blank(int size, Qt::GlobalColor ground) {
    QPixmap pixmap(size, size);
    pixmap.fill(ground);
    return pixmap;
}

QPixmap WaveGlyph(const QPolygon& wave) {
    QPixmap pixmap = Blank(WaveGlyphSize, Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.drawLine(0, ZeroRow, WaveGlyphSize - 1, ZeroRow);
    painter.setPen(Qt::black);
    painter.drawPolyline(wave);
    return pixmap;
}

}  // namespace

QPixmap SineGlyph() {
    QPolygon wave;
    for (int x = 0; x < WaveGlyphSize; ++x) {
        const double phase = 2 * std::numbers::pi * x / (WaveGlyphSize - 1);
        wave << QPoint(x, ZeroRow - static_cast<int>(std::lround(WaveHeight * std::sin(phase))));
    }
    return WaveGlyph(wave);
}

QPixmap SquareGlyph() {
    constexpr int high = ZeroRow - WaveHeight;
    constexpr int low = ZeroRow + WaveHeight;
    constexpr int middle = WaveGlyphSize / 2;
    constexpr int last = WaveGlyphSize - 1;
    return WaveGlyph(QPolygon({{0, ZeroRow}, {0, high}, {middle, high}, {middle, low}, {last, low}, {last, ZeroRow}}));
}

QPixmap SawtoothGlyph() {
    constexpr int middle = WaveGlyphSize / 2;
    constexpr int last = WaveGlyphSize - 1;
    return WaveGlyph(QPolygon(
        {{0, ZeroRow}, {middle, ZeroRow - WaveHeight}, {middle, ZeroRow + WaveHeight}, {last, ZeroRow}}));
}

QPixmap DotGlyph() {
    QPixmap pixmap = Blank(DotGlyphSize, Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    painter.drawEllipse(QRectF(0.5, 0.5, DotGlyphSize - 1, DotGlyphSize - 1));
    return pixmap;
}

QPixmap PlayGlyph() {
    QPixmap pixmap = Blank(ButtonGlyphSize, Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    painter.drawPolygon(QPolygon({{4, 2}, {13, 8}, {4, 14}}));
    return pixmap;
}

QPixmap StopGlyph() {
    QPixmap pixmap = Blank(ButtonGlyphSize, Qt::transparent);
    QPainter painter(&pixmap);
    constexpr int barWidth = 3;
    constexpr int barHeight = 11;
    painter.fillRect(4, 3, barWidth, barHeight, Qt::blue);
    painter.fillRect(9, 3, barWidth, barHeight, Qt::blue);
    return pixmap;
}

}  // namespace ui
