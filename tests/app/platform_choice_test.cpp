/*
 * Checks which Qt platform name is chosen for a made-up desktop session. A table pairs each
 * environment with the platform it should give, or nullopt for no choice; the environments start
 * from a Wayland session and have single variables replaced or erased. The chooser gets its
 * variables through a callback that looks them up in the map.
 */
#include "app/platform_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Environment = std::map<std::string, std::string>;

std::optional<std::string> ChosenFor(const Environment& environment) {
    // An absent name gives null, as getenv does, while a variable set to nothing gives a pointer
    // to an empty string, so the rows with no DISPLAY and with an empty one are different inputs.
    // The pointers lead into the map, which outlives the call.
    return app::ChosenPlatform([&](const char* name) -> const char* {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    });
}

Environment WaylandSession(const std::string& desktop) {
    return {{"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", desktop}, {"WAYLAND_DISPLAY", "wayland-0"},
            {"DISPLAY", ":0"}};
}

struct Case {
    const char* what;
    Environment environment;
    std::optional<std::string> platform;
};

// Works on its own copy. Assigning replaces an entry the session already has, so XDG_SESSION_TYPE
// can go from wayland to x11.
Environment With(Environment environment, const std::string& name, const std::string& value) {
    environment[name] = value;
    return environment;
}

Environment Without(Environment environment, const std::string& name) {
    environment.erase(name);
    return environment;
}

TEST(PlatformChoice, XWaylandOnGnomeOnlyAndNeverOverTheUsersOwnChoice) {
    const Case cases[] = {
        {"GNOME on Wayland", WaylandSession("GNOME"), "xcb"},
        {"GNOME named among others", WaylandSession("ubuntu:GNOME"), "xcb"},
        {"the user's own platform", With(WaylandSession("GNOME"), "QT_QPA_PLATFORM", "wayland"), std::nullopt},
        {"no XWayland", Without(WaylandSession("GNOME"), "DISPLAY"), std::nullopt},
        {"an empty DISPLAY", With(WaylandSession("GNOME"), "DISPLAY", ""), std::nullopt},
        {"GNOME on X11", With(WaylandSession("GNOME"), "XDG_SESSION_TYPE", "x11"), std::nullopt},
        {"no session type", Without(WaylandSession("GNOME"), "XDG_SESSION_TYPE"), std::nullopt},
        {"a desktop whose name only contains GNOME", WaylandSession("GNOME-Flashback-X"), std::nullopt},
        {"KDE on Wayland", WaylandSession("KDE"), std::nullopt},
        {"no desktop named", Without(WaylandSession("GNOME"), "XDG_CURRENT_DESKTOP"), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChosenFor(c.environment), c.platform) << c.what;
    }
}

}  // namespace
