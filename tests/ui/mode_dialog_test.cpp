#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "tests/ui/fakes.h"

namespace {

using fakes::ExpectedBlock;
using fakes::Program;

TEST(ModeDialog, ShowsItsTextsWithStereoChecked) {
    Program p;
    EXPECT_EQ(p.form2.windowTitle(), "MODE");
    EXPECT_EQ(p.form2.GroupBox1->title(), "MODE");
    EXPECT_EQ(p.form2.RadioButton1->text(), "MONORAL");
    EXPECT_EQ(p.form2.RadioButton2->text(), "STEREO");
    EXPECT_EQ(p.form2.Button1->text(), "OK");
    EXPECT_EQ(p.form2.Button2->text(), "ｷｬﾝｾﾙ");
    EXPECT_TRUE(p.form2.RadioButton2->isChecked());
    EXPECT_FALSE(p.form2.RadioButton1->isChecked());
}

TEST(ModeDialog, ModeButtonShowsItAndShowsItAgainWhenVisible) {
    Program p;
    p.form3.show();
    p.form3.Button2->click();
    EXPECT_TRUE(p.form2.isVisible());
    p.form3.Button2->click();
    EXPECT_TRUE(p.form2.isVisible());
    EXPECT_TRUE(p.form3.isVisible());
}

TEST(ModeDialog, ClickingTheCheckedStereoFirstLeavesTheField) {
    Program p;
    p.form3.Button2->click();
    p.form2.RadioButton2->click();
    EXPECT_EQ(p.form3.Edit7->text(), "　STEREO");
    EXPECT_EQ(p.settings.outputMode, engine::OutputMode::Stereo);
}

TEST(ModeDialog, MonoralThenCancelKeepsMono) {
    Program p;
    p.form3.Button2->click();
    p.form2.RadioButton1->click();
    p.form2.Button2->click();
    EXPECT_EQ(p.form3.Edit7->text(), "MONORAL");
    EXPECT_EQ(p.settings.outputMode, engine::OutputMode::Mono);
    EXPECT_FALSE(p.form2.isVisible());
}

TEST(ModeDialog, StereoAfterMonoralWritesItWithAnOrdinarySpace) {
    Program p;
    p.form2.RadioButton1->click();
    p.form2.RadioButton2->click();
    EXPECT_EQ(p.form3.Edit7->text(), " STEREO");
    EXPECT_EQ(p.settings.outputMode, engine::OutputMode::Stereo);
}

TEST(ModeDialog, MonoTakesEffectAtTheNextStart) {
    Program p;
    p.form3.BitBtn4->click();
    p.form2.RadioButton1->click();
    EXPECT_EQ(p.backend.resets, 0);
    EXPECT_EQ(p.backend.formats.back().channels, 2);

    p.form3.ScrollBar2->setValue(390);
    EXPECT_EQ(p.backend.formats.back().channels, 1);
    EXPECT_TRUE(p.backend.written.back() == ExpectedBlock(p.settings));
}

struct Dismissal {
    const char* name;
    std::function<void(ui::TForm2&)> act;
    friend void PrintTo(const Dismissal& d, std::ostream* os) { *os << d.name; }
};

class ModeDialogDismissal : public testing::TestWithParam<Dismissal> {};

TEST_P(ModeDialogDismissal, HidesTheDialogAndKeepsTheChoice) {
    Program p;
    p.form3.show();
    p.form3.Button2->click();
    p.form2.RadioButton1->click();
    GetParam().act(p.form2);
    EXPECT_FALSE(p.form2.isVisible());
    EXPECT_TRUE(p.form3.isVisible());
    EXPECT_TRUE(p.form2.RadioButton1->isChecked());

    p.form3.Button2->click();
    EXPECT_TRUE(p.form2.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Ways, ModeDialogDismissal,
                         testing::Values(Dismissal{"Ok", [](ui::TForm2& f) { f.Button1->click(); }},
                                         Dismissal{"Cancel", [](ui::TForm2& f) { f.Button2->click(); }},
                                         Dismissal{"TitleBar", [](ui::TForm2& f) { f.close(); }}),
                         [](const testing::TestParamInfo<Dismissal>& info) { return std::string(info.param.name); });

}  // namespace
