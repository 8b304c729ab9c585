// A failed restart's message must not leave the control that caused it repeating behind the box.
#include <QAbstractSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "tests/ui/box_answerer.h"
#include "tests/ui/fakes.h"
#include "ui/held_controls.h"

namespace {

using namespace std::chrono_literals;
using fakes::Program;

// Longer than the first repeat delays (scroll bar 500 ms, arrow button 300 ms), so a control
// still repeating would step again while the box is open, and again after it.
constexpr auto HoldOpen = 700ms;
constexpr auto Afterwards = 1000ms;

// A slider's repeat action is protected; this reads it without touching the widget.
struct SliderPeek : QAbstractSlider {
    using QAbstractSlider::repeatAction;
};

bool StillHeld(ui::TForm3& form) {
    for (QAbstractSlider* slider : form.findChildren<QAbstractSlider*>()) {
        if (slider->isSliderDown() || (slider->*(&SliderPeek::repeatAction))() != QAbstractSlider::SliderNoAction) {
            return true;
        }
    }
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
        if (button->isDown()) return true;
    }
    return false;
}

QPoint PartOf(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
}

struct HeldControl {
    const char* name;
    std::function<void(ui::TForm3&)> press;
    std::function<int(Program&)> value;
    int expected;
    friend void PrintTo(const HeldControl& c, std::ostream* os) { *os << c.name; }
};

class HeldControlUnderAFailedRestart : public testing::TestWithParam<HeldControl> {};

TEST_P(HeldControlUnderAFailedRestart, StepsOnceShowsOneMessageAndStops) {
    const HeldControl& c = GetParam();
    Program p;
    p.form3.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.form3));
    p.backend.refuseOpen = true;
    p.form3.BitBtn4->click();  // the tone is wanted; the device stays refused
    p.messages.clear();
    p.thenShow = ui::ModalMessageBox;
    fakes::BoxAnswerer answerer(HoldOpen);
    bool heldUnderBox = true;
    int opened = 0;
    answerer.onOpen = [&](QMessageBox&) {
        heldUnderBox = StillHeld(p.form3);
        // A second box means a runaway: stop it here so the test ends and reports it.
        if (++opened > 1) ui::LetGoOfHeldControls(p.form3);
    };

    // The button goes down and stays down: the box takes the release.
    c.press(p.form3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.answered > 0; }, 10000));
    QTest::qWait(Afterwards.count());

    EXPECT_FALSE(heldUnderBox);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(p.messages, (std::vector<fakes::Message>{{"ただ今出力中です", "Output Error", output::MessageIcon::None}}));
    EXPECT_EQ(c.value(p), c.expected);
    EXPECT_FALSE(StillHeld(p.form3));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, HeldControlUnderAFailedRestart,
    testing::Values(
        HeldControl{"ScrollBarArrow",
                    [](ui::TForm3& f) {
                        QTest::mousePress(f.ScrollBar1, Qt::LeftButton, {},
                                          PartOf(f.ScrollBar1, QStyle::SC_ScrollBarAddLine));
                    },
                    [](Program& p) { return p.settings.channel1.frequency; }, 401},
        HeldControl{"ScrollBarTrack",
                    [](ui::TForm3& f) {
                        QTest::mousePress(f.ScrollBar2, Qt::LeftButton, {},
                                          PartOf(f.ScrollBar2, QStyle::SC_ScrollBarAddPage));
                    },
                    [](Program& p) { return p.settings.channel2.frequency; }, 408},
        HeldControl{"UpDownArrow",
                    [](ui::TForm3& f) { QTest::mousePress(f.UpDown1->findChild<QToolButton*>("up"), Qt::LeftButton); },
                    [](Program& p) { return p.settings.channel1.amplitude; }, 55}),
    [](const testing::TestParamInfo<HeldControl>& info) { return std::string(info.param.name); });

}  // namespace
