#pragma once

#include <QIcon>
#include <QSize>

namespace ui {

// A button picture: drawn from its shapes at whatever device pixel ratio it is shown,
// so it stays sharp on a high-density screen and gives the designed pixels at ratio 1.
struct Glyph {
    QIcon icon;
    QSize size;  // logical pixels
};

// Wave glyphs are 12 × 12 black line drawings on white with a gray zero line;
// the others are drawn on a transparent ground.
Glyph SineGlyph();
Glyph SquareGlyph();
Glyph SawtoothGlyph();
Glyph DotGlyph();   // red dot, 9 × 9
Glyph PlayGlyph();  // red right-pointing triangle, 16 × 16
Glyph StopGlyph();  // two blue upright bars, 16 × 16

}  // namespace ui
