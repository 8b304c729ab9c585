/*
 * Drives the menu bar window, form1, through a freshly built Program in each test. The button
 * tests check that showing the generator touches neither player nor device, and that quitting ends
 * the process. The last test runs the real event loop and closes the windows in order from zero
 * timers.
 */
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/ui/fakes.h"

namespace {

using fakes::Program;

TEST(MenuBar, ShowsItsTexts) {
    Program p;
    EXPECT_EQ(p.form1.windowTitle(), "MENU");
    EXPECT_EQ(p.form1.Button1->text(), "周波数出力");
    EXPECT_EQ(p.form1.Button4->text(), "終了");
}

TEST(MenuBar, FrequencyOutputShowsTheGeneratorAndChangesNothingElse) {
    Program p;
    // A copy taken before the click, so whatever building the Program logged does not count.
    const fakes::Log before = p.player.calls;
    p.form1.Button1->click();
    EXPECT_TRUE(p.form3.isVisible());
    // A second click must leave the window visible, not toggle it.
    p.form1.Button1->click();
    EXPECT_TRUE(p.form3.isVisible());
    EXPECT_EQ(p.player.calls, before);
    EXPECT_EQ(p.device.plays, 0);
    EXPECT_EQ(p.form3.Edit1->text(), "   400");
}

TEST(MenuBarDeathTest, QuitEndsTheProcessAtOnceWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The Program is built inside the statement, so only the child process starts output and
    // exits.
    EXPECT_EXIT(
        {
            Program p;
            p.form3.BitBtn4->click();
            p.form1.Button4->click();
        },
        testing::ExitedWithCode(0), "");
}

TEST(MenuBar, ClosingOtherWindowsKeepsTheLoopAndClosingTheMenuBarEndsIt) {
    Program p;
    bool menuClosed = false;
    QTimer::singleShot(0, [&] {
        p.form3.show();
        p.form2.show();
        p.form3.close();
        p.form2.close();
        // A second turn of the loop: had closing the other windows ended it, this would not run
        // and menuClosed would stay false.
        QTimer::singleShot(0, [&] {
            menuClosed = p.form1.close();
        });
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(menuClosed);
    EXPECT_FALSE(p.form3.isVisible());
    EXPECT_FALSE(p.form2.isVisible());
}

}  // namespace
