#pragma once

#include <cstdint>

#include "ui/colours.h"

namespace ui {

enum class PenStyle { Solid, Dot };

// The drawing operations the scope is written against:
// Rectangle leaves out its right and bottom edges, LineTo leaves out its end point.
class ScopeCanvas {
public:
    virtual ~ScopeCanvas() = default;

    virtual void SetPen(std::uint32_t colour, PenStyle style, int width) = 0;
    virtual void SetBrush(std::uint32_t colour) = 0;
    // Outline in the pen, filled with the brush, from (left, top) up to but not including (right, bottom).
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    virtual void MoveTo(int x, int y) = 0;
    // From the current position up to, not including, (x, y), which becomes the current position.
    virtual void LineTo(int x, int y) = 0;
};

}  // namespace ui
