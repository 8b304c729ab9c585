#pragma once

#include <functional>
#include <optional>
#include <string>

namespace app {

// Reads one environment variable: its value, or null where it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The Qt platform the program asks for itself, or nothing to leave the choice to Qt: X11 through
// XWayland on GNOME's Wayland session, where mutter frames X windows with its own title bar at
// the windows' designed places and honours their fixed sizes, and activates an X window on a
// mouse click. A QT_QPA_PLATFORM the user set always wins.
std::optional<std::string> ChosenPlatform(const EnvironmentLookup& lookup);

// Sets QT_QPA_PLATFORM to the chosen platform, if any; before the application object is made.
void ChoosePlatform();

}  // namespace app
