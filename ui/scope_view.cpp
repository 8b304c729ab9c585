/*
 * Draws one scope in layers, each over the last: filled frame, dotted grid, then the trace. The
 * canvas keeps pen and position between calls, so the order of calls matters.
 */
#include "ui/scope_view.h"

namespace ui {
namespace {

constexpr int CentreRow = 33;   // the dotted centre line
constexpr int ZeroRow = 32;     // where a zero sample is plotted
constexpr int UnitsPerPixel = 4;
constexpr int GridSpacing = 32;
constexpr int GridLines = 5;

std::int32_t Value(ScopeSource source, const engine::SampleTable& channel1, const engine::SampleTable& channel2,
                   int index) {
    switch (source) {
        case ScopeSource::Channel1: return channel1[index];
        case ScopeSource::Channel2: return channel2[index];
        case ScopeSource::Sum: break;
    }
    return channel1[index] + channel2[index];
}

}  // namespace

void DrawScope(ScopeCanvas& canvas, ScopeSource source, const engine::SampleTable& channel1,
               const engine::SampleTable& channel2) {
    canvas.SetPen(Silver, PenStyle::Solid, 1);
    canvas.SetBrush(Black);
    canvas.Rectangle(1, 1, ScopeWidth, ScopeHeight);

    canvas.SetPen(Silver, PenStyle::Dot, 1);
    canvas.MoveTo(1, CentreRow);
    canvas.LineTo(ScopeWidth, CentreRow);
    for (int k = 1; k <= GridLines; ++k) {
        // The vertical lines stand at columns 33, 65, 97, 129 and 161, drawn from the bottom up.
        canvas.MoveTo(GridSpacing * k + 1, ScopeHeight);
        canvas.LineTo(GridSpacing * k + 1, 1);
    }

    canvas.SetPen(White, PenStyle::Solid, 1);
    canvas.MoveTo(1, CentreRow);
    for (int x = 2; x <= ScopeWidth; ++x) {
        // Rows grow downwards, hence the subtraction: a value of 40 lands on row 22, -40 on row
        // 42. Division truncates towards zero, so -3 to 3 all share row 32.
        canvas.LineTo(x, ZeroRow - Value(source, channel1, channel2, x - 1) / UnitsPerPixel);
    }
}

}  // namespace ui
