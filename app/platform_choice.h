#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Reads one environment variable: its value, or null where it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;
// The Wayland compositor's output scales (output_scales.h); asked only where they decide.
using ScalesLookup = std::function<std::vector<double>()>;

// The Qt platform the program asks for itself, or nothing to leave the choice to Qt. X11 through
// XWayland on GNOME's Wayland session, where mutter frames X windows with its own title bar at
// the windows' designed places and honours their fixed sizes, and activates an X window on a
// mouse click. On other Wayland desktops, such as KDE Plasma, X11 too where an output's scale is
// fractional: Qt 6.4 draws 2x buffers there that the compositor shrinks, dropping the scopes'
// one-pixel lines, where it enlarges a window drawn at 1x whole. A QT_QPA_PLATFORM the user set
// always wins.
std::optional<std::string> ChosenPlatform(const EnvironmentLookup& lookup, const ScalesLookup& scales);

// Sets QT_QPA_PLATFORM to the chosen platform, if any; before the application object is made.
void ChoosePlatform();

}  // namespace app
