// What a screen reader hears: window roles, names tied to their controls, silent decoration,
// scopes that say what they show, up-downs with a value.
#include <QAccessible>
#include <QToolButton>
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "tests/ui/fakes.h"

namespace {

using fakes::Program;

QAccessibleInterface* Spoken(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// Every name and text a screen reader could read out below `node`.
void CollectTexts(QAccessibleInterface* node, QStringList& texts) {
    texts << node->text(QAccessible::Name) << node->text(QAccessible::Value);
    for (int i = 0; i < node->childCount(); ++i) CollectTexts(node->child(i), texts);
}

struct WindowRole {
    const char* name;
    std::function<QWidget&(Program&)> window;
    QAccessible::Role role;
    const char* spoken;
    friend void PrintTo(const WindowRole& w, std::ostream* os) { *os << w.name; }
};

class WindowsSpeak : public testing::TestWithParam<WindowRole> {};

TEST_P(WindowsSpeak, AsWindowsOrDialogsWithANameAndADescription) {
    const WindowRole& w = GetParam();
    Program p;
    QAccessibleInterface* window = Spoken(&w.window(p));
    EXPECT_EQ(window->role(), w.role);
    EXPECT_EQ(window->text(QAccessible::Name), QString::fromUtf8(w.spoken));
    EXPECT_FALSE(window->text(QAccessible::Description).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    All, WindowsSpeak,
    testing::Values(WindowRole{"Menu", [](Program& p) -> QWidget& { return p.form1; }, QAccessible::Window, "MENU"},
                    WindowRole{"Generator", [](Program& p) -> QWidget& { return p.form3; }, QAccessible::Window,
                               "周波数出力"},
                    WindowRole{"Mode", [](Program& p) -> QWidget& { return p.form2; }, QAccessible::Dialog, "MODE"}),
    [](const testing::TestParamInfo<WindowRole>& info) { return std::string(info.param.name); });

TEST(ScreenReader, HiddenPanelCaptionsAndDecorationSayNothing) {
    Program p;
    QStringList texts;
    CollectTexts(Spoken(&p.form3), texts);
    EXPECT_FALSE(texts.contains("Panel4"));
    EXPECT_FALSE(texts.contains("Panel5"));
    for (QWidget* decoration : {p.form3.Panel1, p.form3.Panel2, p.form3.Panel3, p.form3.Panel4, p.form3.Panel5,
                                static_cast<QFrame*>(p.form3.Bevel1), static_cast<QFrame*>(p.form3.Bevel2)}) {
        EXPECT_TRUE(Spoken(decoration)->text(QAccessible::Name).isEmpty()) << decoration->objectName().toStdString();
    }
}

TEST(ScreenReader, AmplitudeLabelsAreTiedToTheirFields) {
    Program p;
    for (auto [label, field] : {std::pair{p.form3.Label1, p.form3.Edit3}, std::pair{p.form3.Label2, p.form3.Edit6}}) {
        const auto relations = Spoken(field)->relations(QAccessible::Label);
        ASSERT_EQ(relations.size(), 1) << field->objectName().toStdString();
        EXPECT_EQ(relations.front().first->object(), label);
    }
}

TEST(ScreenReader, EachSectionSaysItsChannel) {
    Program p;
    for (auto [panel, side] : {std::pair{p.form3.Panel3, "右"}, std::pair{p.form3.Panel1, "左"}}) {
        for (QWidget* control : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_TRUE(Spoken(control)->text(QAccessible::Name).startsWith(QString::fromUtf8(side)))
                << control->objectName().toStdString();
        }
    }
    EXPECT_TRUE(Spoken(p.form3.ScrollBar2)->text(QAccessible::Name).contains("Hz"));
    EXPECT_EQ(Spoken(p.form3.BitBtn4)->text(QAccessible::Name), "再生");
    EXPECT_EQ(Spoken(p.form3.BitBtn5)->text(QAccessible::Name), "停止");
    EXPECT_EQ(Spoken(p.form3.BitBtn8)->text(QAccessible::Name), "右 矩形波");
}

TEST(ScreenReader, UpDownIsASpinBoxWithItsValueAndNamedArrows) {
    Program p;
    QAccessibleInterface* upDown = Spoken(p.form3.UpDown1);
    QAccessibleValueInterface* value = upDown->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 50);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 125);
    EXPECT_EQ(value->minimumStepSize().toInt(), 5);
    for (auto* arrow : p.form3.UpDown1->findChildren<QToolButton*>()) {
        EXPECT_FALSE(Spoken(arrow)->text(QAccessible::Name).isEmpty());
    }
    // Set through the screen reader: as a click, with the field and the setting following.
    value->setCurrentValue(70);
    EXPECT_EQ(p.form3.Edit3->text(), "70");
    EXPECT_EQ(p.settings.channel1.amplitude, 70);
}

TEST(ScreenReader, ScopesDescribeTheToneTheyShowNotTheSettingsSinceChanged) {
    Program p;
    QAccessibleInterface* right = Spoken(p.form3.PaintBox2);
    QAccessibleInterface* sum = Spoken(p.form3.PaintBox3);
    EXPECT_EQ(right->role(), QAccessible::Graphic);
    const QString flat = right->text(QAccessible::Description);

    p.form3.BitBtn8->click();
    p.form3.BitBtn4->click();
    EXPECT_EQ(right->text(QAccessible::Description), "右チャンネル: 398 Hz、振幅 50、矩形波");
    EXPECT_EQ(sum->text(QAccessible::Description),
              "右と左の和: 右 398 Hz、振幅 50、矩形波、左 400 Hz、振幅 50、正弦波");

    // Stopped, the scope keeps its picture, and so does its description.
    p.form3.BitBtn5->click();
    p.form3.ScrollBar2->setValue(700);
    EXPECT_EQ(right->text(QAccessible::Description), "右チャンネル: 398 Hz、振幅 50、矩形波");
    EXPECT_NE(flat, right->text(QAccessible::Description));
}

}  // namespace
