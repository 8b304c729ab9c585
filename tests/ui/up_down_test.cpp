/*
 * Drives an up-down control through its two arrow buttons and checks its position, its limits and
 * how often it signals. The fixture gives each test a fresh control at the default amplitude, with
 * a spy counting clicked signals. User clicks that move the position must signal once, while
 * positions set by code must stay silent.
 */
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "engine/tone_ranges.h"
#include "ui/up_down.h"

namespace {

using engine::AmplitudeStep;
using engine::DefaultAmplitude;
using engine::MaximumAmplitude;
using engine::MinimumAmplitude;

struct UpDownFixture : testing::Test {
    QWidget parent;
    // Owned by parent, which deletes it.
    ui::UpDown* upDown = new ui::UpDown(&parent);
    // Already listening during the set-up below, so a signal from there would add to the counts.
    QSignalSpy clicks{upDown, &ui::UpDown::clicked};

    UpDownFixture() {
        upDown->setGeometry(0, 0, 16, 41);
        // As the amplitude's.
        upDown->SetRange(MinimumAmplitude, MaximumAmplitude);
        upDown->SetIncrement(AmplitudeStep);
        upDown->SetPosition(DefaultAmplitude);
        // Shows the child too and delivers its held-back resize event.
        parent.show();
    }

    QToolButton* Arrow(const char* name) { return upDown->findChild<QToolButton*>(name); }
};

TEST_F(UpDownFixture, UpArrowLiesAboveDownArrow) {
    EXPECT_EQ(Arrow("up")->geometry(), QRect(0, 0, 16, 20));
    // The odd height, 41, splits into 20 above and 21 below.
    EXPECT_EQ(Arrow("down")->geometry(), QRect(0, 20, 16, 21));
}

TEST_F(UpDownFixture, EachClickStepsByTheIncrementAndReportsOnce) {
    QTest::mouseClick(Arrow("up"), Qt::LeftButton);
    EXPECT_EQ(upDown->Position(), DefaultAmplitude + AmplitudeStep);
    QTest::mouseClick(Arrow("down"), Qt::LeftButton);
    QTest::mouseClick(Arrow("down"), Qt::LeftButton);
    // One step up and two down leave it one below the default.
    EXPECT_EQ(upDown->Position(), DefaultAmplitude - AmplitudeStep);
    EXPECT_EQ(clicks.count(), 3);
}

TEST_F(UpDownFixture, StopsAtEitherEndWithoutWrappingOrReporting) {
    upDown->SetPosition(MaximumAmplitude);
    Arrow("up")->click();
    EXPECT_EQ(upDown->Position(), MaximumAmplitude);
    upDown->SetPosition(MinimumAmplitude);
    Arrow("down")->click();
    EXPECT_EQ(upDown->Position(), MinimumAmplitude);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(UpDownFixture, StepNeverPassesTheEnd) {
    upDown->SetPosition(MaximumAmplitude - 2);
    Arrow("up")->click();
    EXPECT_EQ(upDown->Position(), MaximumAmplitude);
    // The position moved by 2, so this click reports, unlike one at the end itself.
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(UpDownFixture, SettingThePositionKeepsItInRangeAndReportsNothing) {
    upDown->SetPosition(MaximumAmplitude + 275);
    EXPECT_EQ(upDown->Position(), MaximumAmplitude);
    upDown->SetPosition(MinimumAmplitude - AmplitudeStep);
    EXPECT_EQ(upDown->Position(), MinimumAmplitude);
    EXPECT_EQ(clicks.count(), 0);
}

}  // namespace
