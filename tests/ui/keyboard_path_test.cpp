// The generator driven with the keyboard alone, and what typed values do.
#include <QAccessible>
#include <QChildEvent>
#include <QLabel>
#include <QTest>
#include <functional>
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include "engine/tone_ranges.h"
#include "tests/support/played_block.h"
#include "tests/ui/box_answerer.h"
#include "tests/ui/fakes.h"
#include "tests/ui/keyboard.h"
#include "ui/announcer.h"

namespace {

using testsupport::PlayedBlock;
using fakes::Focused;
using fakes::Key;
using fakes::Program;
using fakes::TabTo;
using fakes::Type;

void Replace(const char* text) {
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    Type(text);
}

TEST(KeyboardOnly, FromTheMenuToATonePlayedAndStopped) {
    Program p;
    ASSERT_TRUE(fakes::Activate(p.form1));
    ASSERT_EQ(Focused(), p.form1.Button1);
    Key(Qt::Key_Return);  // 周波数出力
    ASSERT_TRUE(fakes::WaitActive(p.form3));

    ASSERT_TRUE(TabTo(p.form3.BitBtn4));
    Key(Qt::Key_Return);  // ▶
    EXPECT_EQ(p.device.plays, 1);

    // Right channel to 440 Hz by typing: one restart.
    ASSERT_TRUE(TabTo(p.form3.Edit4));
    Replace("440");
    Key(Qt::Key_Return);
    EXPECT_EQ(p.settings.channel2.frequency, 440);
    EXPECT_EQ(p.form3.Edit4->text(), "   440");
    EXPECT_EQ(p.form3.ScrollBar2->value(), 440);
    EXPECT_EQ(p.device.letGo, 1);

    // Left channel to 440 Hz with the scroll bar's keys: one restart a key.
    ASSERT_TRUE(TabTo(p.form3.ScrollBar1));
    int resets = p.device.letGo;
    for (int i = 0; i < 4; ++i) Key(Qt::Key_PageUp);
    Key(Qt::Key_Right);
    Key(Qt::Key_Left);
    EXPECT_EQ(p.settings.channel1.frequency, 440);
    EXPECT_EQ(p.form3.Edit1->text(), "   440");
    EXPECT_EQ(p.form3.Edit2->text(), "波長:   0.7955 (m)");
    EXPECT_EQ(p.device.letGo - resets, 6);

    // Amplitude to the top in its steps; a further Up changes nothing.
    ASSERT_TRUE(TabTo(p.form3.UpDown1));
    resets = p.device.letGo;
    int steps = 0;
    for (int i = engine::DefaultAmplitude; i <= engine::MaximumAmplitude; i += engine::AmplitudeStep, ++steps) {
        Key(Qt::Key_Up);
    }
    EXPECT_EQ(p.settings.channel1.amplitude, engine::MaximumAmplitude);
    EXPECT_EQ(p.form3.Edit3->text(), "125");
    EXPECT_EQ(p.device.letGo - resets, steps - 1);

    // A new shape is heard from the next start: no restart now.
    ASSERT_TRUE(TabTo(p.form3.BitBtn2));
    resets = p.device.letGo;
    Key(Qt::Key_Return);  // 左 矩形波
    EXPECT_EQ(p.settings.channel1.waveKind, engine::WaveKind::Square);
    EXPECT_EQ(p.device.letGo, resets);

    // MODE: the arrow key picks MONORAL, Enter is OK.
    ASSERT_TRUE(TabTo(p.form3.Button2));
    Key(Qt::Key_Return);
    ASSERT_TRUE(fakes::WaitActive(p.form2));
    ASSERT_EQ(Focused(), p.form2.RadioButton2) << Focused()->objectName().toStdString();
    Key(Qt::Key_Up);
    EXPECT_EQ(p.settings.outputMode, engine::OutputMode::Mono);
    EXPECT_EQ(p.form3.Edit7->text(), "MONORAL");
    Key(Qt::Key_Return);
    EXPECT_FALSE(p.form2.isVisible());

    // Again, and Escape is ｷｬﾝｾﾙ: the choice stays. (The window manager hands the keyboard
    // back to the generator window; the offscreen platform has none.)
    ASSERT_TRUE(fakes::Activate(p.form3));
    ASSERT_TRUE(TabTo(p.form3.Button2));
    Key(Qt::Key_Return);
    ASSERT_TRUE(fakes::WaitActive(p.form2));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(p.form2.isVisible());
    EXPECT_EQ(p.settings.outputMode, engine::OutputMode::Mono);

    // Stop, and play the new shape and mode.
    ASSERT_TRUE(fakes::Activate(p.form3));
    ASSERT_TRUE(TabTo(p.form3.BitBtn5));
    Key(Qt::Key_Return);  // ❚❚
    EXPECT_EQ(p.playing, 0);
    EXPECT_FALSE(p.device.reading);
    ASSERT_TRUE(TabTo(p.form3.BitBtn4));
    const int opens = p.device.plays;
    Key(Qt::Key_Return);
    EXPECT_EQ(p.device.plays - opens, 1);
    EXPECT_EQ(p.device.formats.back().channels, 1);
    EXPECT_TRUE(p.device.bufferCopies.back() == PlayedBlock(p.settings));
    EXPECT_TRUE(p.messages.empty());
}

TEST(KeyboardOnly, ScrollBarKeysReachBothEndsWithOneChangeEach) {
    Program p;
    ASSERT_TRUE(fakes::Activate(p.form3));
    p.form3.BitBtn4->click();
    p.form3.ScrollBar2->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_End);
    EXPECT_EQ(p.form3.Edit4->text(), "  2000");
    Key(Qt::Key_End);
    Key(Qt::Key_Home);
    EXPECT_EQ(p.form3.Edit4->text(), "     0");
    Key(Qt::Key_PageDown);
    EXPECT_EQ(p.settings.channel2.frequency, engine::MinimumFrequency);
    EXPECT_EQ(p.device.letGo, 2);
}

// With no device each start fails, the first saying so in a box; once it is answered the keys
// reach the scroll bar again, also where no window manager hands the keyboard back (as here).
TEST(KeyboardOnly, ScrollBarKeysStillActAfterEachFailedStart) {
    Program p;
    ASSERT_TRUE(fakes::Activate(p.form3));
    ASSERT_TRUE(TabTo(p.form3.ScrollBar1));
    p.device.refuseOpen = true;
    p.thenShow = ui::ModalMessageBox;
    fakes::BoxAnswerer answerer(std::chrono::milliseconds(0));

    p.form3.BitBtn4->click();  // ▶, as with the mouse: the keyboard stays on the scroll bar
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.answered > 0; }, 10000));
    for (int frequency : {401, 402}) {
        ASSERT_TRUE(fakes::WaitActive(p.form3));
        ASSERT_EQ(Focused(), p.form3.ScrollBar1);
        Key(Qt::Key_Right);  // a restart, failing again
        EXPECT_EQ(p.settings.channel1.frequency, frequency);
    }
    ASSERT_TRUE(fakes::WaitActive(p.form3));
    // The restarts' failures are of the same run as the first: told once.
    EXPECT_EQ(answerer.answered, 1);
    EXPECT_EQ(p.messages.size(), 1u);
}

TEST(KeyboardOnly, UpDownKeysStopAtZeroWithoutWrapping) {
    Program p;
    ASSERT_TRUE(fakes::Activate(p.form3));
    p.form3.UpDown2->setFocus(Qt::TabFocusReason);
    const std::size_t before = p.player.calls.size();
    for (int i = 0; i < 12; ++i) Key(Qt::Key_Down);
    EXPECT_EQ(p.form3.Edit6->text(), "0");
    EXPECT_EQ(p.settings.channel2.amplitude, 0);
    // Each of the ten changes down to 0 stopped the sound file; the two past 0 did nothing.
    EXPECT_EQ(fakes::Log(p.player.calls.begin() + static_cast<std::ptrdiff_t>(before), p.player.calls.end()),
              fakes::Log(10, "stop sound"));
}

// What the window has announced to a screen reader, and how often: each time it appears.
struct Announcements final : QObject {
    QWidget& window;
    int count = 0;

    explicit Announcements(QWidget& w) : window(w) { window.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded) {
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        } else if (event->type() == QEvent::Show) {
            ++count;
        }
        return false;
    }
    QString Last() const {
        auto* announcer = window.findChild<ui::Announcer*>();
        if (announcer == nullptr) return {};
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(announcer);
        EXPECT_EQ(spoken->role(), QAccessible::Notification);
        EXPECT_TRUE(announcer->isVisible() && announcer->size().isEmpty()) << "an announcement is not seen";
        return spoken->text(QAccessible::Name);
    }
};

// A typed value: applied as the control would set it, clamped into its range, or the field is
// put back; what is not taken as typed is shown beside the field and a screen reader hears it.
constexpr int PutBack = -1;

struct Typed {
    const char* text;
    int taken;                     // or PutBack
    const char* reason = nullptr;  // none: nothing is told
    friend void PrintTo(const Typed& t, std::ostream* os) { *os << '"' << t.text << '"'; }
};

// The note beside a field, a window of its own; empty when none is shown.
QString ShownNote() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* note = qobject_cast<QLabel*>(window);
        if (note && note->objectName() == "FieldNote" && note->isVisible()) return note->text();
    }
    return {};
}

// Shown just below the field, outside the designed window.
bool NoteStandsBelow(QWidget* field) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != "FieldNote" || !window->isVisible()) continue;
        return window->parentWidget() == nullptr && window->pos() == field->mapToGlobal(QPoint(0, field->height()));
    }
    return false;
}

void ExpectTold(const Typed& t, const QString& announced, int announcements, QWidget* field) {
    const QString reason = t.reason ? QString::fromUtf8(t.reason) : QString();
    EXPECT_EQ(announced, reason);
    EXPECT_EQ(announcements, t.reason ? 1 : 0);
    EXPECT_EQ(ShownNote(), reason);
    if (t.reason) {
        EXPECT_TRUE(NoteStandsBelow(field));
    }
}

class TypedFrequency : public testing::TestWithParam<Typed> {};

constexpr int FrequencyBefore = 5;

TEST_P(TypedFrequency, IsAppliedOnEnterClampedOrPutBack) {
    const Typed& t = GetParam();
    Program p;
    p.form3.BitBtn4->click();
    p.form3.ScrollBar1->setValue(FrequencyBefore);
    const int resets = p.device.letGo;
    ASSERT_TRUE(fakes::Activate(p.form3));
    p.form3.Edit1->setFocus(Qt::TabFocusReason);
    const QRect designed = p.form3.Edit1->geometry();
    const Announcements announced(p.form3);
    Replace(t.text);
    Key(Qt::Key_Return);

    ExpectTold(t, announced.Last(), announced.count, p.form3.Edit1);
    const int frequency = t.taken == PutBack ? FrequencyBefore : t.taken;
    EXPECT_EQ(p.settings.channel1.frequency, frequency);
    EXPECT_EQ(p.form3.ScrollBar1->value(), frequency);
    EXPECT_EQ(p.form3.Edit1->text(), QString::asprintf("%6d", frequency));
    EXPECT_EQ(p.device.letGo - resets, frequency != FrequencyBefore ? 1 : 0);
    EXPECT_EQ(p.form3.Edit1->geometry(), designed);
}

constexpr const char* NotAWholeNumber = "整数ではないため、元に戻しました";
constexpr const char* AboveFrequencies = "0 から 2000 の範囲外のため、2000 にしました";
constexpr const char* BelowFrequencies = "0 から 2000 の範囲外のため、0 にしました";
constexpr const char* AboveAmplitudes = "0 から 125 の範囲外のため、125 にしました";
constexpr const char* BelowAmplitudes = "0 から 125 の範囲外のため、0 にしました";

INSTANTIATE_TEST_SUITE_P(
    Inputs, TypedFrequency,
    testing::Values(Typed{"440", 440}, Typed{" 440", 440}, Typed{"2001", 2000, AboveFrequencies},
                    Typed{"９９９９", 2000, AboveFrequencies}, Typed{"-1", 0, BelowFrequencies},
                    Typed{"－１", 0, BelowFrequencies}, Typed{"99999999999", 2000, AboveFrequencies},
                    Typed{"abc", PutBack, NotAWholeNumber}, Typed{"", PutBack, NotAWholeNumber},
                    Typed{"-", PutBack, NotAWholeNumber}, Typed{"0", 0}, Typed{"2000", 2000},
                    Typed{"4.5", PutBack, NotAWholeNumber}, Typed{"４４０．５", PutBack, NotAWholeNumber},
                    Typed{"４４０", 440}, Typed{"1,000", 1000}, Typed{"１，０００", 1000}, Typed{"1、000", 1000},
                    Typed{"440Hz", 440}, Typed{"４４０Ｈｚ", 440}, Typed{"5", PutBack}));

class TypedAmplitude : public testing::TestWithParam<Typed> {};

TEST_P(TypedAmplitude, IsAppliedWhenTheFieldIsLeftClampedOrPutBack) {
    const Typed& t = GetParam();
    Program p;
    ASSERT_TRUE(fakes::Activate(p.form3));
    p.form3.BitBtn4->click();
    p.form3.Edit6->setFocus(Qt::TabFocusReason);
    const Announcements announced(p.form3);
    Replace(t.text);
    Key(Qt::Key_Tab);  // leaving the field applies it

    ExpectTold(t, announced.Last(), announced.count, p.form3.Edit6);
    const int amplitude = t.taken == PutBack ? engine::DefaultAmplitude : t.taken;
    EXPECT_EQ(p.settings.channel2.amplitude, amplitude);
    EXPECT_EQ(p.form3.UpDown2->Position(), amplitude);
    EXPECT_EQ(p.form3.Edit6->text(), QString::number(amplitude));
    EXPECT_EQ(p.device.letGo, amplitude != engine::DefaultAmplitude ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, TypedAmplitude,
                         testing::Values(Typed{"125", 125}, Typed{"0", 0}, Typed{"63", 63},
                                         Typed{"126", 125, AboveAmplitudes}, Typed{"-5", 0, BelowAmplitudes},
                                         Typed{"１２０", 120}, Typed{"50Hz", PutBack, NotAWholeNumber},
                                         Typed{"", PutBack, NotAWholeNumber}, Typed{"50", PutBack}));

// Every put-back is announced, the same reason again too; a value taken is not.
TEST(TypedValue, EachPutBackIsAnnouncedOnce) {
    Program p;
    ASSERT_TRUE(fakes::Activate(p.form3));
    p.form3.Edit1->setFocus(Qt::TabFocusReason);
    const Announcements announced(p.form3);
    const char* typed[] = {"abc", "abc", "440", "3000", "2000"};
    for (const char* text : typed) {
        Replace(text);
        Key(Qt::Key_Return);
    }
    EXPECT_EQ(announced.count, 3);
    EXPECT_EQ(announced.Last(), AboveFrequencies);
    EXPECT_EQ(p.form3.Edit1->text(), "  2000");
}

// The note goes with its window, and never takes the keyboard from the field.
TEST(TypedValue, TheNoteLeavesTheKeyboardAndGoesWithItsWindow) {
    Program p;
    ASSERT_TRUE(fakes::Activate(p.form3));
    p.form3.Edit4->setFocus(Qt::TabFocusReason);
    Replace("440.5");
    Key(Qt::Key_Return);
    ASSERT_EQ(ShownNote(), NotAWholeNumber);
    EXPECT_EQ(Focused(), p.form3.Edit4);
    EXPECT_EQ(QApplication::activeWindow(), &p.form3);
    p.form3.Button3->click();  // 終了 hides the window
    EXPECT_EQ(ShownNote(), QString());
}

// Text typed into a field of a window that then goes is not applied, though the focus leaves
// the field as the window goes: the window's handlers are not run while it is destroyed.
struct LeftTyped {
    QLineEdit* ui::TForm3::*field;
    const char* text;
    friend void PrintTo(const LeftTyped& t, std::ostream* os) { *os << '"' << t.text << '"'; }
};

class TypedWhenTheWindowGoes : public testing::TestWithParam<LeftTyped> {};

TEST_P(TypedWhenTheWindowGoes, IsNotApplied) {
    Program p;
    auto form = std::make_unique<ui::TForm3>(ui::GeneratorLinks{
        p.settings, p.program.Channel1(), p.program.Channel2(), p.program.Output(), p.player,
        [](QWidget&, const QString&, const QString&, output::MessageIcon) {}});
    ASSERT_TRUE(fakes::Activate(*form));
    ((*form).*GetParam().field)->setFocus(Qt::TabFocusReason);
    Replace(GetParam().text);
    form.reset();

    EXPECT_EQ(p.settings.channel1.frequency, engine::DefaultFrequency1);
    EXPECT_EQ(p.settings.channel2.frequency, engine::DefaultFrequency2);
    EXPECT_EQ(p.settings.channel1.amplitude, engine::DefaultAmplitude);
    EXPECT_EQ(p.settings.channel2.amplitude, engine::DefaultAmplitude);
}

INSTANTIATE_TEST_SUITE_P(Fields, TypedWhenTheWindowGoes,
                         testing::Values(LeftTyped{&ui::TForm3::Edit1, "440"}, LeftTyped{&ui::TForm3::Edit4, "440"},
                                         LeftTyped{&ui::TForm3::Edit3, "100"}, LeftTyped{&ui::TForm3::Edit6, "100"}));

TEST(TypedValue, OnlyEnterOrLeavingTheFieldApplyIt) {
    Program p;
    QTest::keyClicks(p.form3.Edit4, "9");
    QTest::keyClicks(p.form3.Edit6, "9");
    EXPECT_EQ(p.settings.channel2.frequency, engine::DefaultFrequency2);
    EXPECT_EQ(p.settings.channel2.amplitude, engine::DefaultAmplitude);
}

}  // namespace
