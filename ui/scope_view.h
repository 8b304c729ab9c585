#pragma once

#include "engine/tone.h"
#include "ui/scope_canvas.h"

namespace ui {

enum class ScopeSource { Channel1, Channel2, Sum };

// The scope's size in pixels.
inline constexpr int ScopeWidth = 193;
inline constexpr int ScopeHeight = 65;

// Paints one scope completely: frame, dotted grid and the trace of table entries 1 to 192.
void DrawScope(ScopeCanvas& canvas, ScopeSource source, const engine::SampleTable& channel1,
               const engine::SampleTable& channel2);

}  // namespace ui
