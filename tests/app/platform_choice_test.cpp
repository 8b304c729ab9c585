/*
 * Runs app::ChosenPlatform over tables of made-up sessions, with both of its inputs replaced:
 * variables are looked up in a map and the outputs' scales come from a vector, so the session the
 * tests run in has no say. ChosenFor makes one such call and returns the answer together with
 * whether the scales were requested. The cases start from a full Wayland session and change one
 * thing at a time, so a failure points at that thing.
 */
#include "app/platform_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Environment = std::map<std::string, std::string>;

using Scales = std::vector<double>;

// The platform chosen, and whether the compositor was asked its outputs' scales.
struct Choice {
    std::optional<std::string> platform;
    // Set inside the scales callback, so it stays false unless ChosenPlatform really calls it.
    bool askedScales = false;
};

// The default of one output at 1.0 is a whole scale, so a case that passes no scales can get a
// platform only from its environment.
Choice ChosenFor(const Environment& environment, const Scales& scales = {1.0}) {
    Choice choice;
    choice.platform = app::ChosenPlatform(
        [&](const char* name) -> const char* {
            // Null stands for an unset variable and "" for an empty one, which keeps the cases
            // without DISPLAY and with an empty DISPLAY apart. The pointer is into the map's own
            // string, which outlives the call.
            const auto found = environment.find(name);
            return found == environment.end() ? nullptr : found->second.c_str();
        },
        [&] {
            choice.askedScales = true;
            return scales;
        });
    return choice;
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

Environment With(Environment environment, const std::string& name, const std::string& value) {
    // Adds a missing variable or replaces one already there, in a copy of the caller's session.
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
        EXPECT_EQ(ChosenFor(c.environment).platform, c.platform) << c.what;
    }
}

TEST(PlatformChoice, XWaylandElsewhereWhereAnOutputsScaleIsFractional) {
    // 1366 / 1093 is about 1.2498, not exactly 1.25, and must still count as fractional, while
    // 3840 / 1280 is exactly 3.
    const struct {
        const char* what;
        Scales scales;
        std::optional<std::string> platform;
    } cases[] = {
        {"one output at 1", {1.0}, std::nullopt},
        {"one output at 2", {2.0}, std::nullopt},
        {"one output at 1.25", {1.25}, "xcb"},
        {"one output at 1.5", {1.5}, "xcb"},
        {"one output at 1.75", {1.75}, "xcb"},
        {"1.25 told as whole pixels, 1366 over 1093", {1366.0 / 1093.0}, "xcb"},
        {"3 told as whole pixels, 3840 over 1280", {3840.0 / 1280.0}, std::nullopt},
        {"a second output at 1.5 beside one at 1", {1.0, 1.5}, "xcb"},
        {"two outputs at whole scales", {1.0, 2.0}, std::nullopt},
        {"no compositor answering, or no logical sizes", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChosenFor(WaylandSession("KDE"), c.scales).platform, c.platform) << c.what;
    }
}

TEST(PlatformChoice, TheCompositorIsAskedOnlyWhereItsScalesDecide) {
    const struct {
        const char* what;
        Environment environment;
    } cases[] = {
        {"GNOME, chosen by its name", WaylandSession("GNOME")},
        {"the user's own platform", With(WaylandSession("KDE"), "QT_QPA_PLATFORM", "wayland")},
        {"an X11 session", With(WaylandSession("KDE"), "XDG_SESSION_TYPE", "x11")},
        {"no XWayland", Without(WaylandSession("KDE"), "DISPLAY")},
    };
    for (const auto& c : cases) {
        // At 1.5 the plain KDE session would get "xcb", so the scales given here are ones that
        // could matter.
        EXPECT_FALSE(ChosenFor(c.environment, {1.5}).askedScales) << c.what;
    }
    // Shows that the flag can become true; without this, the loop above would pass even if the
    // scales were never requested.
    EXPECT_TRUE(ChosenFor(WaylandSession("KDE")).askedScales);
}

}  // namespace
