// What a screen reader hears: window roles, names tied to their controls, silent decoration,
// scopes that say what they show, up-downs with a value, English words with their readings.
// Read from Qt's accessibility interfaces, which Qt's AT-SPI bridge hands on as they are:
// name, description, and the Label relation as "labelled by".
#include <QAccessible>
#include <QToolButton>
#include <QAbstractButton>
#include <QLineEdit>
#include <functional>
#include <initializer_list>
#include <map>
#include <ostream>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/tone_ranges.h"
#include "tests/ui/fakes.h"
#include "ui/announcer.h"

namespace {

using fakes::Program;

QAccessibleInterface* Spoken(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// The name a screen reader (Orca) says for a control: that of the labels tied to it if it has
// any, the control's own name only if not. A label that holds the control, as a group box its
// radio buttons, is passed over.
QString SpokenName(QObject* control) {
    QStringList labels;
    for (const auto& [label, relation] : Spoken(control)->relations(QAccessible::Label)) {
        auto* holder = qobject_cast<QWidget*>(label->object());
        if (holder == nullptr || !holder->isAncestorOf(static_cast<QWidget*>(control))) {
            labels << label->text(QAccessible::Name);
        }
    }
    return labels.isEmpty() ? Spoken(control)->text(QAccessible::Name) : labels.join(' ');
}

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
    testing::Values(WindowRole{"Menu", [](Program& p) -> QWidget& { return p.form1; }, QAccessible::Window,
                               "MENU（メニュー）"},
                    WindowRole{"Generator", [](Program& p) -> QWidget& { return p.form3; }, QAccessible::Window,
                               "周波数出力"},
                    WindowRole{"Mode", [](Program& p) -> QWidget& { return p.form2; }, QAccessible::Dialog,
                               "MODE（モード）"}),
    [](const testing::TestParamInfo<WindowRole>& info) { return std::string(info.param.name); });

// The accessibility factory knows the program's widget classes by their names: each row's
// class is named in code, so a renamed class fails to build here or, its name in the factory
// left behind, loses its role.
struct FactoryClass {
    const char* name;
    const QMetaObject* meta;
    std::function<QWidget*(Program&)> instance;
    QAccessible::Role role;
    friend void PrintTo(const FactoryClass& c, std::ostream* os) { *os << c.name; }
};

class ClassesTheFactoryKnows : public testing::TestWithParam<FactoryClass> {};

TEST_P(ClassesTheFactoryKnows, GetTheirRole) {
    const FactoryClass& c = GetParam();
    Program p;
    QWidget* widget = c.instance(p);
    // Exactly this class: the factory matches the name, not what a class derives from.
    EXPECT_STREQ(widget->metaObject()->className(), c.meta->className());
    EXPECT_EQ(Spoken(widget)->role(), c.role);
}

INSTANTIATE_TEST_SUITE_P(
    All, ClassesTheFactoryKnows,
    testing::Values(
        FactoryClass{"TForm1", &ui::TForm1::staticMetaObject, [](Program& p) -> QWidget* { return &p.form1; },
                     QAccessible::Window},
        FactoryClass{"TForm3", &ui::TForm3::staticMetaObject, [](Program& p) -> QWidget* { return &p.form3; },
                     QAccessible::Window},
        FactoryClass{"PaintBox", &ui::PaintBox::staticMetaObject,
                     [](Program& p) -> QWidget* { return p.form3.PaintBox1; }, QAccessible::Graphic},
        FactoryClass{"UpDown", &ui::UpDown::staticMetaObject, [](Program& p) -> QWidget* { return p.form3.UpDown1; },
                     QAccessible::SpinBox},
        FactoryClass{"Announcer", &ui::Announcer::staticMetaObject,
                     [](Program& p) -> QWidget* { return new ui::Announcer(&p.form3); }, QAccessible::Notification}),
    [](const testing::TestParamInfo<FactoryClass>& info) { return std::string(info.param.name); });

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

TEST(ScreenReader, AmplitudeLabelsAreTiedToTheirFieldsAndSayTheChannelUnseen) {
    Program p;
    for (auto [label, field, side] :
         {std::tuple{p.form3.Label1, p.form3.Edit3, "左"}, std::tuple{p.form3.Label2, p.form3.Edit6, "右"}}) {
        const auto relations = Spoken(field)->relations(QAccessible::Label);
        ASSERT_EQ(relations.size(), 1) << field->objectName().toStdString();
        EXPECT_EQ(relations.front().first->object(), label);
        EXPECT_EQ(SpokenName(field), QString::fromUtf8(side) + " 振幅");
        EXPECT_EQ(label->text(), "振幅");
    }
}

// Every control Tab reaches, in every window, is told apart from the others by what is said of
// it; the two channels' controls, alike to the eye, by their side.
TEST(ScreenReader, NoTwoControlsSoundAlike) {
    Program p;
    for (QWidget* window : std::initializer_list<QWidget*>{&p.form1, &p.form3, &p.form2}) {
        std::map<std::pair<QAccessible::Role, QString>, QString> heard;
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (!(control->focusPolicy() & Qt::TabFocus) || control->window() != window) continue;
            const auto spoken = std::pair{Spoken(control)->role(), SpokenName(control)};
            const auto [other, added] = heard.emplace(spoken, control->objectName());
            EXPECT_TRUE(added) << spoken.second.toStdString() << ": " << control->objectName().toStdString()
                               << " and " << other->second.toStdString();
        }
    }
    const std::pair<QWidget*, QWidget*> channels[] = {
        {p.form3.Edit4, p.form3.Edit1},       {p.form3.ScrollBar2, p.form3.ScrollBar1},
        {p.form3.UpDown2, p.form3.UpDown1},   {p.form3.Edit5, p.form3.Edit2},
        {p.form3.BitBtn7, p.form3.BitBtn1},   {p.form3.BitBtn8, p.form3.BitBtn2},
        {p.form3.BitBtn9, p.form3.BitBtn3},   {p.form3.BitBtn10, p.form3.BitBtn6},
        {p.form3.Edit6, p.form3.Edit3},       {p.form3.PaintBox2, p.form3.PaintBox1}};
    for (auto [right, left] : channels) {
        EXPECT_TRUE(SpokenName(right).startsWith("右")) << right->objectName().toStdString();
        EXPECT_TRUE(SpokenName(left).startsWith("左")) << left->objectName().toStdString();
    }
}

// English words on screen are spoken with their Japanese reading; what is shown stays as it is.
struct Reading {
    const char* control;
    std::function<QWidget*(Program&)> widget;
    QAccessible::Text text;
    const char* spoken;
    std::function<QString(QWidget*)> shown;
    const char* seen;
    friend void PrintTo(const Reading& r, std::ostream* os) { *os << r.control; }
};

class EnglishWords : public testing::TestWithParam<Reading> {};

TEST_P(EnglishWords, AreSpokenWithTheirJapaneseReading) {
    const Reading& r = GetParam();
    Program p;
    QWidget* widget = r.widget(p);
    const QString spoken = Spoken(widget)->text(r.text);
    EXPECT_TRUE(spoken.contains(QString::fromUtf8(r.spoken))) << spoken.toStdString();
    EXPECT_EQ(r.shown(widget), QString::fromUtf8(r.seen));
}

QString Title(QWidget* w) { return w->windowTitle(); }
QString Caption(QWidget* w) { return static_cast<QAbstractButton*>(w)->text(); }
QString FieldText(QWidget* w) { return static_cast<QLineEdit*>(w)->text(); }

INSTANTIATE_TEST_SUITE_P(
    All, EnglishWords,
    testing::Values(
        Reading{"MenuBar", [](Program& p) -> QWidget* { return &p.form1; }, QAccessible::Name, "MENU（メニュー）", Title,
                "MENU"},
        Reading{"ModeButton", [](Program& p) -> QWidget* { return p.form3.Button2; }, QAccessible::Name, "MODE（モード）",
                Caption, "MODE"},
        Reading{"ModeDialog", [](Program& p) -> QWidget* { return &p.form2; }, QAccessible::Name, "MODE（モード）", Title,
                "MODE"},
        Reading{"TestButton", [](Program& p) -> QWidget* { return p.form3.Button4; }, QAccessible::Name, "TEST（テスト）",
                Caption, "TEST"},
        Reading{"TestButtonFile", [](Program& p) -> QWidget* { return p.form3.Button4; }, QAccessible::Description,
                "TEST.wav（テストのウェーブ ファイル）", Caption, "TEST"},
        Reading{"ModeField", [](Program& p) -> QWidget* { return p.form3.Edit7; }, QAccessible::Description,
                "MONORAL（モノラル） か STEREO（ステレオ）", FieldText, "　STEREO"}),
    [](const testing::TestParamInfo<Reading>& info) { return std::string(info.param.control); });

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
    EXPECT_EQ(value->currentValue().toInt(), engine::DefaultAmplitude);
    EXPECT_EQ(value->minimumValue().toInt(), engine::MinimumAmplitude);
    EXPECT_EQ(value->maximumValue().toInt(), engine::MaximumAmplitude);
    EXPECT_EQ(value->minimumStepSize().toInt(), engine::AmplitudeStep);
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
