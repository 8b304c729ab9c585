// The windows as a Japanese desktop starts the program: its locale, Qt's own translation loaded.
#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

#include "ui/application.h"

int main(int argc, char* argv[]) {
    // Also when CTest lists the tests by running this binary.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LANG", "ja_JP.UTF-8", 1);
    for (const char* overriding : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) unsetenv(overriding);
    QApplication app(argc, argv);
    ui::SetUpApplication(app);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
