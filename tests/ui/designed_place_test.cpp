// Where each window opens over the screens: the rule, over arrangements of one, two and three
// screens, each screen given by its available area in Qt's desktop coordinates.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/designed_place.h"

namespace {

// The three windows' designed frame places and outer sizes under a 3-pixel border and a 30-pixel
// title bar, and a generator window under a taller title bar at twice the size.
constexpr QPoint MenuPlace{5, 3};
constexpr QSize MenuOuter{544, 70};
constexpr QPoint GeneratorPlace{191, 79};
constexpr QSize GeneratorOuter{425, 451};
constexpr QSize GeneratorOuterAt2{844, 884};
constexpr QPoint ModePlace{202, 135};
constexpr QSize ModeOuter{242, 126};

struct Arrangement {
    const char* name;
    std::vector<QRect> screens;  // available areas
    std::size_t primary;
    QPoint designed;
    QSize outer;
    QPoint expected;
    friend void PrintTo(const Arrangement& a, std::ostream* os) { *os << a.name; }
};

class PlaceWhole : public testing::TestWithParam<Arrangement> {};

TEST_P(PlaceWhole, PutsTheWindowWholeOnThePrimaryScreenAtItsDesignedPlaceWhereItFits) {
    const Arrangement& a = GetParam();
    const QRect primary = a.screens.at(a.primary);
    const QPoint place = ui::PlaceWhole(a.designed, a.outer, primary);
    EXPECT_EQ(place, a.expected);
    const QRect window(place, a.outer);
    if (a.outer.width() <= primary.width() && a.outer.height() <= primary.height()) {
        EXPECT_TRUE(primary.contains(window)) << "not whole on the primary screen";
    } else {
        EXPECT_TRUE(primary.contains(window.topLeft())) << "its corner off the primary screen";
    }
    for (std::size_t i = 0; i < a.screens.size(); ++i) {
        if (i == a.primary) continue;
        EXPECT_FALSE(a.screens[i].intersects(window)) << "on screen " << i << " too";
    }
}

const QRect Hd{0, 0, 1920, 1080};
const QRect HdWithTopBar{0, 32, 1920, 1048};

INSTANTIATE_TEST_SUITE_P(
    Screens, PlaceWhole,
    testing::Values(
        Arrangement{"OneScreen", {Hd}, 0, MenuPlace, MenuOuter, {5, 3}},
        Arrangement{"OneScreenUnderATopBar", {HdWithTopBar}, 0, MenuPlace, MenuOuter, {5, 35}},
        Arrangement{"PrimaryLeftOfAnother", {Hd, {1920, 0, 1280, 1024}}, 0, GeneratorPlace, GeneratorOuter, {191, 79}},
        Arrangement{"PrimaryRightOfAnother", {Hd, {1920, 0, 1280, 1024}}, 1, MenuPlace, MenuOuter, {1925, 3}},
        Arrangement{"PrimaryRightOfOneLower", {{0, 400, 1920, 1080}, {1920, 0, 1920, 1080}}, 1, ModePlace, ModeOuter,
                    {2122, 135}},
        Arrangement{"PrimaryLowerThanTheOtherOnItsRight", {{0, 400, 1920, 1080}, {1920, 0, 1920, 1080}}, 0, MenuPlace,
                    MenuOuter, {5, 403}},
        Arrangement{"PrimaryLeftOfTheDesktopsOrigin", {{-1280, 0, 1280, 1024}, Hd}, 0, GeneratorPlace, GeneratorOuter,
                    {-1089, 79}},
        Arrangement{"PrimaryMiddleOfThree", {{0, 200, 1280, 1024}, {1280, 0, 1920, 1080}, {3200, 100, 1024, 768}}, 1,
                    GeneratorPlace, GeneratorOuter, {1471, 79}},
        Arrangement{"PrimaryRightmostOfThree", {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}, {3200, 100, 1024, 768}}, 2,
                    ModePlace, ModeOuter, {3402, 235}},
        Arrangement{"PrimaryAboveAnother", {{0, 0, 1024, 768}, {0, 768, 1920, 1080}}, 0, ModePlace, ModeOuter,
                    {202, 135}},
        // Too small for the window where designed: moved back just enough, onto it still.
        Arrangement{"TooNarrowAtScale2", {{0, 0, 1024, 768}, {1024, 0, 1920, 1080}}, 0, GeneratorPlace,
                    GeneratorOuterAt2, {180, 0}},
        Arrangement{"TooShortPrimaryRightOfAnother", {Hd, {1920, 0, 800, 480}}, 1, GeneratorPlace, GeneratorOuter,
                    {2111, 29}},
        // Smaller than the window: its top-left corner and title bar on the screen.
        Arrangement{"SmallerThanTheWindow", {{1920, 0, 640, 480}, Hd}, 0, GeneratorPlace, GeneratorOuterAt2,
                    {1920, 0}}),
    [](const testing::TestParamInfo<Arrangement>& info) { return std::string(info.param.name); });

}  // namespace
