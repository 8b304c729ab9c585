#include <QFontInfo>
#include <QFontMetrics>
#include <ostream>

#include <gtest/gtest.h>

#include "tests/ui/fakes.h"

namespace {

using fakes::Program;

struct Placement {
    const char* name;
    const char* parent;
    QRect rect;
    friend void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }
};

QWidget* FindControl(Program& p, const QString& name) {
    for (QWidget* form : std::initializer_list<QWidget*>{&p.form1, &p.form3, &p.form2}) {
        if (form->objectName() == name) return form;
    }
    for (QWidget* form : std::initializer_list<QWidget*>{&p.form3, &p.form2, &p.form1}) {
        if (auto* control = form->findChild<QWidget*>(name)) return control;
    }
    return nullptr;
}

class ControlPlacement : public testing::TestWithParam<Placement> {};

TEST_P(ControlPlacement, SitsWhereDesigned) {
    const Placement& placement = GetParam();
    Program p;
    // Form1 holds a Button1 too: look for those in their own window.
    QWidget* parent = FindControl(p, placement.parent);
    ASSERT_NE(parent, nullptr);
    auto* control = parent->findChild<QWidget*>(placement.name, Qt::FindDirectChildrenOnly);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), placement.rect);
}

INSTANTIATE_TEST_SUITE_P(
    Generator, ControlPlacement,
    testing::Values(Placement{"Button2", "Form3", {8, 16, 81, 17}}, Placement{"Edit7", "Form3", {8, 40, 81, 23}},
                    Placement{"BitBtn4", "Form3", {120, 8, 49, 25}}, Placement{"BitBtn5", "Form3", {176, 8, 49, 25}},
                    Placement{"Button4", "Form3", {296, 48, 49, 17}}, Placement{"Button1", "Form3", {352, 48, 49, 17}},
                    Placement{"Button3", "Form3", {352, 8, 57, 25}}, Placement{"Bevel2", "Form3", {8, 72, 401, 121}},
                    Placement{"Panel3", "Form3", {16, 80, 137, 105}}, Placement{"Edit4", "Panel3", {8, 8, 97, 31}},
                    Placement{"ScrollBar2", "Panel3", {8, 40, 97, 12}}, Placement{"UpDown2", "Panel3", {113, 8, 16, 41}},
                    Placement{"BitBtn7", "Panel3", {8, 80, 33, 17}}, Placement{"BitBtn8", "Panel3", {40, 80, 33, 17}},
                    Placement{"BitBtn9", "Panel3", {72, 80, 33, 17}}, Placement{"BitBtn10", "Panel3", {112, 80, 17, 17}},
                    Placement{"Edit5", "Form3", {24, 136, 121, 21}}, Placement{"Panel4", "Form3", {184, 81, 209, 79}},
                    Placement{"PaintBox2", "Panel4", {8, 8, 193, 65}}, Placement{"Label2", "Form3", {184, 168, 30, 15}},
                    Placement{"Edit6", "Form3", {224, 168, 49, 21}}, Placement{"Bevel1", "Form3", {8, 200, 401, 121}},
                    Placement{"Panel1", "Form3", {16, 208, 137, 105}}, Placement{"Edit1", "Panel1", {8, 8, 97, 31}},
                    Placement{"ScrollBar1", "Panel1", {8, 40, 97, 12}}, Placement{"UpDown1", "Panel1", {113, 8, 16, 41}},
                    Placement{"BitBtn1", "Panel1", {8, 80, 33, 17}}, Placement{"BitBtn2", "Panel1", {40, 80, 33, 17}},
                    Placement{"BitBtn3", "Panel1", {72, 80, 33, 17}}, Placement{"BitBtn6", "Panel1", {112, 80, 17, 17}},
                    Placement{"Edit2", "Panel1", {8, 56, 121, 21}}, Placement{"Panel2", "Form3", {184, 209, 209, 79}},
                    Placement{"PaintBox1", "Panel2", {8, 8, 193, 65}}, Placement{"Label1", "Form3", {184, 296, 30, 15}},
                    Placement{"Edit3", "Form3", {224, 296, 49, 21}}, Placement{"Panel5", "Form3", {184, 328, 209, 81}},
                    Placement{"PaintBox3", "Panel5", {8, 8, 193, 65}}),
    [](const testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    ModeDialog, ControlPlacement,
    testing::Values(Placement{"GroupBox1", "Form2", {16, 8, 105, 73}},
                    Placement{"RadioButton1", "GroupBox1", {8, 8, 81, 33}},
                    Placement{"RadioButton2", "GroupBox1", {8, 40, 81, 25}},
                    Placement{"Button1", "Form2", {144, 16, 65, 25}}, Placement{"Button2", "Form2", {144, 56, 65, 25}}),
    [](const testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(MenuBar, ControlPlacement,
                         testing::Values(Placement{"Button1", "Form1", {8, 8, 89, 25}},
                                         Placement{"Button4", "Form1", {448, 8, 73, 25}}),
                         [](const testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

// Qt's offscreen platform frames its windows, as a window manager would: the menu bar and the
// dialog keep their outer size, the generator window its client size.
TEST(WindowPlacement, WindowsSitWhereDesignedOnceShown) {
    Program p;
    p.form3.show();
    p.form2.show();
    ASSERT_NE(p.form1.frameGeometry(), p.form1.geometry());
    EXPECT_EQ(p.form1.frameGeometry(), QRect(5, 3, 544, 70));
    EXPECT_EQ(p.form3.frameGeometry().topLeft(), QPoint(191, 79));
    EXPECT_EQ(p.form3.size(), QSize(419, 418));
    EXPECT_EQ(p.form2.frameGeometry(), QRect(202, 135, 242, 126));
}

struct FontCase {
    const char* control;
    const char* family;
    int pixelSize;
    bool bold;
    friend void PrintTo(const FontCase& f, std::ostream* os) { *os << f.control; }
};

class ControlFont : public testing::TestWithParam<FontCase> {};

TEST_P(ControlFont, ResolvesToAJapaneseFontOfTheDesignedSize) {
    const FontCase& f = GetParam();
    Program p;
    QWidget* control = FindControl(p, f.control);
    ASSERT_NE(control, nullptr);
    const QFontInfo info(control->font());
    EXPECT_EQ(info.family(), f.family);
    EXPECT_EQ(info.pixelSize(), f.pixelSize);
    EXPECT_EQ(info.bold(), f.bold);
    EXPECT_TRUE(QFontMetrics(control->font()).inFontUcs4(U'周'));
}

INSTANTIATE_TEST_SUITE_P(Fonts, ControlFont,
                         testing::Values(FontCase{"Form3", "IPAPGothic", 15, false},
                                         FontCase{"Label1", "IPAPGothic", 15, false},
                                         FontCase{"Edit7", "IPAPGothic", 15, false},
                                         FontCase{"Edit1", "IPAGothic", 23, true},
                                         FontCase{"Edit4", "IPAGothic", 23, true},
                                         FontCase{"Edit2", "IPAPGothic", 13, false},
                                         FontCase{"Edit6", "IPAPGothic", 13, false},
                                         FontCase{"Button2", "IPAPGothic", 12, false},
                                         FontCase{"Button3", "IPAPGothic", 13, false},
                                         FontCase{"Form1", "IPAPGothic", 12, false},
                                         FontCase{"Form2", "IPAPGothic", 12, false}),
                         [](const testing::TestParamInfo<FontCase>& info) { return std::string(info.param.control); });

}  // namespace
