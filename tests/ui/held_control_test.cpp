// A failed restart's message waits until the control that caused it is let go: a box opened under
// a pressed control would take its release, and leave it repeating behind the box.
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

namespace {

using namespace std::chrono_literals;
using fakes::Program;

// Longer than the first repeat delays (scroll bar 500 ms, arrow button 300 ms), so a control
// still repeating would step again while the box is open, and again after it.
constexpr auto HoldOpen = 700ms;
constexpr auto HeldDown = 700ms;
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
    std::function<QWidget*(ui::TForm3&)> widget;
    std::function<QPoint(ui::TForm3&)> where;
    std::function<int(Program&)> value;
    int pressedFrom;
    friend void PrintTo(const HeldControl& c, std::ostream* os) { *os << c.name; }
};

class HeldControlUnderAFailedRestart : public testing::TestWithParam<HeldControl> {};

TEST_P(HeldControlUnderAFailedRestart, TheBoxWaitsForTheReleaseThenComesOnceAndNothingRepeats) {
    const HeldControl& c = GetParam();
    Program p;
    p.form3.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.form3));
    p.form3.BitBtn4->click();  // the tone plays
    p.device.refuseOpen = true;  // and the next start will find no device
    p.thenShow = ui::ModalMessageBox;
    fakes::BoxAnswerer answerer(HoldOpen);
    int opened = 0;
    bool heldUnderBox = false;
    answerer.onOpen = [&](QMessageBox&) {
        ++opened;
        heldUnderBox = heldUnderBox || StillHeld(p.form3);
    };

    QWidget* widget = c.widget(p.form3);
    const QPoint at = c.where(p.form3);
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::qWait(HeldDown.count());
    EXPECT_EQ(opened, 0) << "a box opened under the pressed control";
    EXPECT_GT(c.value(p), c.pressedFrom);  // it stepped, and failed, all the while
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.answered > 0; }, 10000));
    const int settled = c.value(p);
    QTest::qWait(Afterwards.count());

    EXPECT_FALSE(heldUnderBox);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(p.messages, (std::vector<fakes::Message>{{"ただ今出力中です", "Output Error", output::MessageIcon::None}}));
    EXPECT_EQ(c.value(p), settled);
    EXPECT_FALSE(StillHeld(p.form3));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, HeldControlUnderAFailedRestart,
    testing::Values(
        HeldControl{"ScrollBarArrow", [](ui::TForm3& f) -> QWidget* { return f.ScrollBar1; },
                    [](ui::TForm3& f) { return PartOf(f.ScrollBar1, QStyle::SC_ScrollBarAddLine); },
                    [](Program& p) { return p.settings.channel1.frequency; }, 400},
        HeldControl{"ScrollBarTrack", [](ui::TForm3& f) -> QWidget* { return f.ScrollBar2; },
                    [](ui::TForm3& f) { return PartOf(f.ScrollBar2, QStyle::SC_ScrollBarAddPage); },
                    [](Program& p) { return p.settings.channel2.frequency; }, 398},
        HeldControl{"UpDownArrow", [](ui::TForm3& f) -> QWidget* { return f.UpDown1->findChild<QToolButton*>("up"); },
                    [](ui::TForm3& f) { return f.UpDown1->findChild<QToolButton*>("up")->rect().center(); },
                    [](Program& p) { return p.settings.channel1.amplitude; }, 50}),
    [](const testing::TestParamInfo<HeldControl>& info) { return std::string(info.param.name); });

}  // namespace
