/*
 * Works the mode dialog (form2) and the window that opens it (form3) by clicks and key presses,
 * then checks the widgets, the settings and the fake device. A radio button acts at once, writing
 * settings.outputMode and the text of form3.Edit7, while OK, cancel and closing only hide the
 * dialog. Each test builds its own Program, so no choice carries over. Two parameterised suites
 * run one body over the ways of dismissal and over pairs of focus and key.
 */
#include <QSignalSpy>
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "tests/support/played_block.h"
#include "tests/ui/fakes.h"
#include "tests/ui/keyboard.h"

namespace {

using testsupport::PlayedBlock;
using fakes::Program;

// Nothing is shown or clicked first, so the texts and the checked button must already be there
// once the Program is built.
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

// The second click comes while the dialog is open and must leave it open rather than toggle it
// shut.
TEST(ModeDialog, ModeButtonShowsItAndShowsItAgainWhenVisible) {
    Program p;
    p.form3.show();
    p.form3.Button2->click();
    EXPECT_TRUE(p.form2.isVisible());
    p.form3.Button2->click();
    EXPECT_TRUE(p.form2.isVisible());
    EXPECT_TRUE(p.form3.isVisible());
}

// The field's leading space here is the full-width one. Choosing STEREO after MONORAL writes an
// ordinary space instead, so this exact comparison tells an untouched field from one written again
// with the same word.
TEST(ModeDialog, ClickingTheCheckedStereoFirstLeavesTheField) {
    Program p;
    p.form3.Button2->click();
    p.form2.RadioButton2->click();
    EXPECT_EQ(p.form3.Edit7->text(), "　STEREO");
    EXPECT_EQ(p.settings.outputMode, engine::OutputMode::Stereo);
}

// Cancel undoes nothing: the mode was stored when the radio button was clicked, and stays mono
// after the dialog hides.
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

// The mode changes while output is already started in stereo. The device must not be let go, and
// its latest format keeps two channels until something else starts output again.
TEST(ModeDialog, MonoTakesEffectAtTheNextStart) {
    Program p;
    p.form3.BitBtn4->click();
    p.form2.RadioButton1->click();
    EXPECT_EQ(p.device.letGo, 0);
    EXPECT_EQ(p.device.formats.back().channels, 2);

    // Moving the scroll bar brings about that next start, whose format has one channel. The buffer
    // is compared too, so a mono format with stereo contents would fail.
    p.form3.ScrollBar2->setValue(390);
    EXPECT_EQ(p.device.formats.back().channels, 1);
    EXPECT_TRUE(p.device.bufferCopies.back() == PlayedBlock(p.settings));
}

struct Dismissal {
    const char* name;
    std::function<void(ui::TForm2&)> act;
    // GoogleTest finds this friend by argument lookup and prints the name in failure messages
    // instead of the object's raw bytes.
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

    // Opening it again proves that the dialog was hidden and is still usable, whichever way it was
    // dismissed.
    p.form3.Button2->click();
    EXPECT_TRUE(p.form2.isVisible());
}

// The last lambda turns each row's name into part of the test's name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ways, ModeDialogDismissal,
                         testing::Values(Dismissal{"Ok", [](ui::TForm2& f) { f.Button1->click(); }},
                                         Dismissal{"Cancel", [](ui::TForm2& f) { f.Button2->click(); }},
                                         Dismissal{"TitleBar", [](ui::TForm2& f) { f.close(); }}),
                         [](const testing::TestParamInfo<Dismissal>& info) { return std::string(info.param.name); });

TEST(ModeDialog, IsAModelessDialogOfTheGeneratorWindowWithoutMinimiseOrMaximise) {
    Program p;
    EXPECT_EQ(p.form2.parentWidget(), &p.form3);
    EXPECT_TRUE(p.form2.isWindow());
    EXPECT_EQ(p.form2.windowType(), Qt::Dialog);
    // Tests that neither bit is set; the window type above is compared whole, since Qt::Dialog
    // shares bits with other types.
    EXPECT_FALSE(p.form2.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(p.form2.windowFlags() & Qt::WindowCloseButtonHint);
    p.form3.show();
    p.form3.Button2->click();
    EXPECT_FALSE(p.form2.isModal());
    EXPECT_TRUE(p.form3.isEnabled());
}

// A key in the dialog where the focus is, and which of its buttons it presses: Enter is OK but on
// ｷｬﾝｾﾙ, Escape is ｷｬﾝｾﾙ everywhere. Under a platform theme that binds Enter to a focused button
// (GTK3's) as under any other.
struct DialogKey {
    const char* name;
    // Object name of the widget to focus, looked up with findChild; `pressed` names the expected
    // button in the same way.
    const char* focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* pressed;
    friend void PrintTo(const DialogKey& k, std::ostream* os) { *os << k.name; }
};

class ModeDialogKeys : public testing::TestWithParam<DialogKey> {};

TEST_P(ModeDialogKeys, PressOkOrCancelAndHideTheDialog) {
    const DialogKey& k = GetParam();
    Program p;
    p.form3.show();
    p.form3.Button2->click();
    // Key presses reach the focus widget of the active window, so the dialog must be active and
    // the focus confirmed before the key is sent.
    ASSERT_TRUE(fakes::WaitActive(p.form2));
    auto* focus = p.form2.findChild<QWidget*>(k.focus);
    ASSERT_NE(focus, nullptr);
    focus->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(fakes::Focused(), focus);
    auto* expected = p.form2.findChild<QPushButton*>(k.pressed);
    // Watching the other button as well catches a key that presses both. For
    // EnterOnCancelIsCancel, Button2 is expected once and Button1 not at all.
    QPushButton* other = expected == p.form2.Button1 ? p.form2.Button2 : p.form2.Button1;
    QSignalSpy pressed(expected, &QPushButton::clicked);
    QSignalSpy notPressed(other, &QPushButton::clicked);
    // Taken just before the key: Enter on a focused MONORAL must press OK without also choosing
    // MONORAL.
    const engine::OutputMode mode = p.settings.outputMode;

    fakes::Key(k.key, k.modifiers);

    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(notPressed.count(), 0);
    EXPECT_FALSE(p.form2.isVisible());
    EXPECT_EQ(p.settings.outputMode, mode);
}

constexpr Qt::KeyboardModifiers Plain = Qt::NoModifier;
// Qt reports the keypad's Enter as Key_Enter with this modifier, and the main one as Key_Return
// without it; the rows keep to those pairs.
constexpr Qt::KeyboardModifiers Keypad = Qt::KeypadModifier;

INSTANTIATE_TEST_SUITE_P(
    Keys, ModeDialogKeys,
    testing::Values(DialogKey{"EnterOnMonoralIsOk", "RadioButton1", Qt::Key_Return, Plain, "Button1"},
                    DialogKey{"EnterOnStereoIsOk", "RadioButton2", Qt::Key_Return, Plain, "Button1"},
                    DialogKey{"KeypadEnterOnStereoIsOk", "RadioButton2", Qt::Key_Enter, Keypad, "Button1"},
                    DialogKey{"EnterOnOkIsOk", "Button1", Qt::Key_Return, Plain, "Button1"},
                    DialogKey{"EnterOnCancelIsCancel", "Button2", Qt::Key_Enter, Keypad, "Button2"},
                    DialogKey{"EscapeOnMonoralIsCancel", "RadioButton1", Qt::Key_Escape, Plain, "Button2"},
                    DialogKey{"EscapeOnStereoIsCancel", "RadioButton2", Qt::Key_Escape, Plain, "Button2"},
                    DialogKey{"EscapeOnOkIsCancel", "Button1", Qt::Key_Escape, Plain, "Button2"},
                    DialogKey{"EscapeOnCancelIsCancel", "Button2", Qt::Key_Escape, Plain, "Button2"}),
    [](const testing::TestParamInfo<DialogKey>& info) { return std::string(info.param.name); });

}  // namespace
