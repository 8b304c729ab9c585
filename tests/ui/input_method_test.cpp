// The number fields typed into through a real input method, on a real X display, as a Japanese
// user types: keys and clicks sent by xdotool. Run by tests/support/input-method-session.
#include <QApplication>
#include <QInputMethodEvent>
#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "engine/tone_ranges.h"
#include "tests/ui/fakes.h"
#include "tests/ui/keyboard.h"
#include "ui/application.h"

namespace {

using fakes::Program;

constexpr int WaitMilliseconds = 40000;  // for the input method's answer, on a busy machine

// A command run while this program's events go on: the input method's answers, which the
// command may wait for, come through this program's loop.
bool Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    const bool done = QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, WaitMilliseconds);
    return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool Xdotool(const QStringList& arguments) { return Run(QStringLiteral("xdotool"), arguments); }

// The session's command for turning the input method on or off.
bool Shell(const char* variable) {
    const QString command = qEnvironmentVariable(variable);
    return command.isEmpty() || Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
}

bool Click(QWidget* widget, QPoint at) {
    const QPoint global = widget->mapToGlobal(at);
    return Xdotool({"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"});
}

bool ClickMiddle(QWidget* widget) { return Click(widget, widget->rect().center()); }

bool Keys(const QStringList& keys) { return Xdotool(QStringList{"key", "--delay", "50"} + keys); }

bool TypeKeys(const char* text) { return Xdotool({"type", "--delay", "80", QString::fromLatin1(text)}); }

// What the input method has sent, seen before the window sees it.
struct Composition final : QObject {
    QHash<QObject*, QString> preedit;
    std::vector<std::pair<QObject*, QString>> commits;

    Composition() { QCoreApplication::instance()->installEventFilter(this); }
    ~Composition() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::InputMethod) {
            const auto* im = static_cast<QInputMethodEvent*>(event);
            preedit[watched] = im->preeditString();
            if (!im->commitString().isEmpty()) commits.emplace_back(watched, im->commitString());
        }
        return false;
    }
    bool WaitComposing(QObject* field, const QString& digits) {
        return QTest::qWaitFor(
            [&] { return preedit.value(field).normalized(QString::NormalizationForm_KC) == digits; }, WaitMilliseconds);
    }
    bool WaitDone(QObject* field) {
        return QTest::qWaitFor([&] { return preedit.value(field).isEmpty(); }, WaitMilliseconds);
    }
};

class InputMethod : public testing::Test {
protected:
    void SetUp() override {
        p.form3.show();
        ASSERT_TRUE(fakes::Activate(p.form3));
    }

    // A field clicked into, its text chosen, and "440" typed: composing, not yet committed.
    void Compose(QLineEdit* field) {
        ASSERT_TRUE(ClickMiddle(field));
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, WaitMilliseconds));
        ASSERT_TRUE(Shell("TONEGEN_IM_ON")) << qPrintable(qEnvironmentVariable("TONEGEN_IM_ON"));
        // anthy starts in Latin input.
        const QString keys = qEnvironmentVariable("TONEGEN_IM_ON_KEYS");
        if (!keys.isEmpty()) {
            ASSERT_TRUE(Keys({keys}));
        }
        // On a loaded machine the first keys may come before mozc's server is up, and are typed
        // as they are: then they are typed again, once it has come.
        for (int attempt = 0; attempt < 2; ++attempt) {
            field->selectAll();
            const QString before = field->text();
            ASSERT_TRUE(TypeKeys("440"));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return composition.preedit.value(field).normalized(QString::NormalizationForm_KC) == "440" ||
                           field->text() == "440";
                },
                WaitMilliseconds))
                << "neither composed nor typed";
            if (field->text() != "440") break;
            field->setText(before);
        }
        ASSERT_TRUE(composition.WaitComposing(field, QStringLiteral("440"))) << "the input method is not composing";
    }

    // Whatever the input method still had to send for the last composition has come: a new one
    // started here is seen, and is then erased.
    void Settle(QLineEdit* field) {
        field->end(false);
        ASSERT_TRUE(TypeKeys("1"));
        ASSERT_TRUE(composition.WaitComposing(field, QStringLiteral("1")));
        ASSERT_TRUE(Keys({"BackSpace"}));
        ASSERT_TRUE(composition.WaitDone(field));
    }

    // The click lands between the digits of the other field, where the composed text went before.
    void ClickAwayInto(QLineEdit* other) {
        Compose(p.form3.Edit1);
        ASSERT_TRUE(Click(other, QPoint(other->width() - 12, other->height() / 2)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }, WaitMilliseconds));
        Settle(other);
        ExpectTakenOnce();
        ASSERT_TRUE(Keys({"Tab"}));  // the other field left: what it shows is applied
        ASSERT_TRUE(QTest::qWaitFor([&] { return !other->hasFocus(); }, WaitMilliseconds));
        ExpectTakenOnce();
    }

    void ExpectOthersUnchanged(QLineEdit* typedInto) {
        for (QLineEdit* field : {p.form3.Edit1, p.form3.Edit3, p.form3.Edit4, p.form3.Edit6}) {
            if (field == typedInto) continue;
            const QString designed = field == p.form3.Edit4 ? QStringLiteral("   398") : QStringLiteral("50");
            EXPECT_EQ(field->text(), field == p.form3.Edit1 ? QStringLiteral("   400") : designed)
                << field->objectName().toStdString();
        }
        EXPECT_EQ(p.settings.channel2.frequency, engine::DefaultFrequency2);
        EXPECT_EQ(p.settings.channel1.amplitude, engine::DefaultAmplitude);
        EXPECT_EQ(p.settings.channel2.amplitude, engine::DefaultAmplitude);
    }

    void ExpectTakenOnce() {
        EXPECT_EQ(p.settings.channel1.frequency, 440);
        EXPECT_EQ(p.form3.Edit1->text(), "   440");
        ExpectOthersUnchanged(p.form3.Edit1);
    }

    Program p;
    Composition composition;
};

TEST_F(InputMethod, Confirmed) {
    Compose(p.form3.Edit1);
    ASSERT_TRUE(Keys({"Return"}));  // the composition's
    ASSERT_TRUE(composition.WaitDone(p.form3.Edit1));
    ASSERT_TRUE(Keys({"Return"}));  // the field's
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.settings.channel1.frequency == 440; }, WaitMilliseconds));
    ExpectTakenOnce();
}

TEST_F(InputMethod, Direct) {
    ASSERT_TRUE(ClickMiddle(p.form3.Edit1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.form3.Edit1->hasFocus(); }, WaitMilliseconds));
    ASSERT_TRUE(Shell("TONEGEN_IM_OFF"));
    p.form3.Edit1->selectAll();
    ASSERT_TRUE(TypeKeys("440"));
    ASSERT_TRUE(Keys({"Return"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.settings.channel1.frequency == 440; }, WaitMilliseconds));
    ExpectTakenOnce();
}

// A click into another number field ends the composition where it was typed.
TEST_F(InputMethod, ClickIntoFrequency) { ClickAwayInto(p.form3.Edit4); }

TEST_F(InputMethod, ClickIntoAmplitude) { ClickAwayInto(p.form3.Edit3); }

// Tab while composing belongs to the input method (mozc chooses with it); once the composition
// is confirmed, Tab leaves the field, and nothing of it reaches the next.
TEST_F(InputMethod, Tab) {
    Compose(p.form3.Edit1);
    ASSERT_TRUE(Keys({"Tab"}));
    if (p.form3.Edit1->hasFocus()) {
        ASSERT_TRUE(Keys({"Return"}));
        ASSERT_TRUE(composition.WaitDone(p.form3.Edit1));
        ASSERT_TRUE(Keys({"Tab"}));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.form3.Edit1->hasFocus(); }, WaitMilliseconds));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.settings.channel1.frequency == 440; }, WaitMilliseconds));
    ASSERT_TRUE(fakes::TabTo(p.form3.Edit4));
    Settle(p.form3.Edit4);
    ExpectTakenOnce();
}

// Another window takes the keyboard (the menu bar, as a window manager gives it): the
// composition is committed in the field first, and nothing of it reaches the other window.
TEST_F(InputMethod, AnotherWindow) {
    Compose(p.form3.Edit1);
    p.form1.show();
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", QString::number(p.form1.winId())}));
    ASSERT_TRUE(fakes::WaitActive(p.form1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.settings.channel1.frequency == 440; }, WaitMilliseconds));
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", QString::number(p.form3.winId())}));
    ASSERT_TRUE(fakes::WaitActive(p.form3));
    ASSERT_TRUE(ClickMiddle(p.form3.Edit4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.form3.Edit4->hasFocus(); }, WaitMilliseconds));
    Settle(p.form3.Edit4);
    ExpectTakenOnce();
}

}  // namespace

int main(int argc, char* argv[]) {
    // The input method's own plugin on the session's display; never offscreen.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    ui::SetUpApplication(app);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
