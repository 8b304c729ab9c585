// One QApplication for every window test, on Qt's offscreen platform unless a display is chosen.
#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

#include "ui/application.h"

int main(int argc, char* argv[]) {
    // Also when CTest lists the tests by running this binary.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ui::SetUpApplication(app);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
