#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ui/up_down.h"

namespace {

struct UpDownFixture : testing::Test {
    QWidget parent;
    ui::UpDown* upDown = new ui::UpDown(&parent);
    QSignalSpy clicks{upDown, &ui::UpDown::clicked};

    UpDownFixture() {
        upDown->setGeometry(0, 0, 16, 41);
        upDown->SetRange(0, 125);
        upDown->SetIncrement(5);
        upDown->SetPosition(50);
        parent.show();
    }

    QToolButton* Arrow(const char* name) { return upDown->findChild<QToolButton*>(name); }
};

TEST_F(UpDownFixture, UpArrowLiesAboveDownArrow) {
    EXPECT_EQ(Arrow("up")->geometry(), QRect(0, 0, 16, 20));
    EXPECT_EQ(Arrow("down")->geometry(), QRect(0, 20, 16, 21));
}

TEST_F(UpDownFixture, EachClickStepsByTheIncrementAndReportsOnce) {
    QTest::mouseClick(Arrow("up"), Qt::LeftButton);
    EXPECT_EQ(upDown->Position(), 55);
    QTest::mouseClick(Arrow("down"), Qt::LeftButton);
    QTest::mouseClick(Arrow("down"), Qt::LeftButton);
    EXPECT_EQ(upDown->Position(), 45);
    EXPECT_EQ(clicks.count(), 3);
}

TEST_F(UpDownFixture, StopsAtEitherEndWithoutWrappingOrReporting) {
    upDown->SetPosition(125);
    Arrow("up")->click();
    EXPECT_EQ(upDown->Position(), 125);
    upDown->SetPosition(0);
    Arrow("down")->click();
    EXPECT_EQ(upDown->Position(), 0);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(UpDownFixture, StepNeverPassesTheEnd) {
    upDown->SetPosition(123);
    Arrow("up")->click();
    EXPECT_EQ(upDown->Position(), 125);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(UpDownFixture, SettingThePositionKeepsItInRangeAndReportsNothing) {
    upDown->SetPosition(400);
    EXPECT_EQ(upDown->Position(), 125);
    upDown->SetPosition(-5);
    EXPECT_EQ(upDown->Position(), 0);
    EXPECT_EQ(clicks.count(), 0);
}

}  // namespace
