#pragma once

#include <QPixmap>

namespace ui {

// The bitmap buttons' pictures. Wave glyphs are 12 × 12 black line drawings on white
// with a gray zero line; the others are drawn on a transparent ground.
QPixmap SineGlyph();
QPixmap SquareGlyph();
QPixmap SawtoothGlyph();
QPixmap DotGlyph();   // red dot, 9 × 9
QPixmap PlayGlyph();  // red right-pointing triangle, 16 × 16
QPixmap StopGlyph();  // two blue upright bars, 16 × 16

}  // namespace ui
