/*
 * Decides whether Qt should run on X11 instead of its own choice, and hands the answer over in an
 * environment variable. ChosenPlatform() only reads, through the lookups passed in;
 * ChoosePlatform() supplies the real ones and writes the result.
 */
#include "app/platform_choice.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "app/output_scales.h"

namespace app {
namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// XDG_CURRENT_DESKTOP is a colon-separated list, such as "ubuntu:GNOME".
bool NamesDesktop(std::string_view desktops, std::string_view wanted) {
    while (!desktops.empty()) {
        const auto colon = desktops.find(':');
        // In the last entry colon is npos, so substr takes all that is left.
        if (desktops.substr(0, colon) == wanted) return true;
        if (colon == std::string_view::npos) break;
        desktops.remove_prefix(colon + 1);
    }
    return false;
}

}  // namespace

std::optional<std::string> ChosenPlatform(const EnvironmentLookup& lookup, const ScalesLookup& scales) {
    if (IsSet(lookup("QT_QPA_PLATFORM"))) return std::nullopt;
    const char* session = lookup("XDG_SESSION_TYPE");
    const char* desktop = lookup("XDG_CURRENT_DESKTOP");
    // Without XWayland's display there is no X11 to go to.
    if (!IsSet(session) || std::string_view(session) != "wayland" || !IsSet(desktop) || !IsSet(lookup("DISPLAY"))) {
        return std::nullopt;
    }
    // Comes before the scales, which cost a connection to the compositor.
    if (NamesDesktop(desktop, "GNOME")) return "xcb";
    const std::vector<double> outputs = scales();
    if (std::any_of(outputs.begin(), outputs.end(), IsFractional)) return "xcb";
    return std::nullopt;
}

void ChoosePlatform() {
    if (const auto platform = ChosenPlatform([](const char* name) { return std::getenv(name); }, WaylandOutputScales)) {
        // Must overwrite: a variable set to an empty string counts as unset above, yet would
        // otherwise stay.
        setenv("QT_QPA_PLATFORM", platform->c_str(), 1);
    }
}

}  // namespace app
