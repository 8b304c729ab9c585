#pragma once

#include <vector>

namespace app {

// The scale of each output of the Wayland compositor that WAYLAND_DISPLAY names: its current
// mode's width over its logical width (xdg-output), so 1.25 where the compositor tells
// wl_output 2 and shrinks 2x buffers. Empty where no compositor answers or none tells logical
// sizes. Asked before Qt starts; the connection is closed again on return.
std::vector<double> WaylandOutputScales();

// Whether a scale is other than a whole number, as the compositor's resampling sees it.
bool IsFractional(double scale);

}  // namespace app
