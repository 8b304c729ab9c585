#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <cstddef>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/fakes.h"

// Failures name a rectangle as Qt writes one.
void PrintTo(const QRect& rect, std::ostream* os) {
    *os << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height() << ")";
}

namespace {

using fakes::Program;

// A control by its name, or by its window's and its own ("Form2/Button1") where names repeat.
QWidget* FindControl(Program& p, const QString& name) {
    if (const qsizetype slash = name.indexOf(QLatin1Char('/')); slash >= 0) {
        QWidget* window = FindControl(p, name.left(slash));
        return window == nullptr ? nullptr : window->findChild<QWidget*>(name.mid(slash + 1));
    }
    for (QWidget* form : std::initializer_list<QWidget*>{&p.form1, &p.form3, &p.form2}) {
        if (form->objectName() == name) return form;
    }
    for (QWidget* form : std::initializer_list<QWidget*>{&p.form3, &p.form2, &p.form1}) {
        if (auto* control = form->findChild<QWidget*>(name)) return control;
    }
    return nullptr;
}

// The controls a window was built with, each with its designer's name; Qt's own helpers and
// focus frames go unnamed or by a qt_ name, and a dialog owned by a window is a window itself.
std::vector<QWidget*> NamedChildren(QWidget* parent) {
    std::vector<QWidget*> children;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // An owned dialog has to be left out because a window's geometry is in screen coordinates,
        // while a child's is relative to its parent; the tests compare the two directly.
        if (!child->isWindow() && !child->objectName().isEmpty() && !child->objectName().startsWith(QStringLiteral("qt_"))) {
            children.push_back(child);
        }
    }
    return children;
}

// The window and every control on it, parents before their children.
std::vector<QWidget*> Parents(QWidget* window) {
    std::vector<QWidget*> parents{window};
    // The list grows while it is walked: each pass appends one widget's children, to be visited in
    // later passes, and the loop ends once the last widgets add none. It goes by index because
    // push_back may move the elements and leave iterators dangling.
    for (std::size_t i = 0; i < parents.size(); ++i) {
        for (QWidget* child : NamedChildren(parents[i])) parents.push_back(child);
    }
    return parents;
}

std::string NameOf(const QWidget* widget) { return widget->objectName().toStdString(); }

// A control's place in its window's client area.
QRect InWindow(const QWidget* control) {
    // geometry() is relative to the direct parent, so controls on different panels can be compared
    // only after mapping to the window they share.
    return {control->mapTo(control->window(), QPoint(0, 0)), control->size()};
}

// The overlaps the design means. Each frame stands around the controls listed with it, on the
// same parent.
struct Frame {
    const char* outer;
    std::vector<const char*> inner;
};

// The relation runs one way and is not followed through: Edit5 is listed under both Bevel2 and
// Panel3, since it is a sibling of each and overlaps each.
const std::vector<Frame> Frames = {
    {"Bevel2", {"Panel3", "Edit5", "Panel4", "Label2", "Edit6"}},
    {"Bevel1", {"Panel1", "Panel2", "Label1", "Edit3"}},
    // The right wavelength field lies over its panel, where the left one lies in it.
    {"Panel3", {"Edit5"}},
};

// Neighbours that share the line of pixels between them: the wave-shape buttons a column, the
// mode buttons a row.
const std::vector<std::pair<const char*, const char*>> SharedEdges = {
    {"BitBtn7", "BitBtn8"}, {"BitBtn8", "BitBtn9"},           {"BitBtn1", "BitBtn2"},
    {"BitBtn2", "BitBtn3"}, {"RadioButton1", "RadioButton2"}};

// The order of the arguments matters: Bevel2 with Panel3 is true, Panel3 with Bevel2 is false. A
// caller holding an unordered pair has to ask both ways.
bool DesignedAround(const QWidget* outer, const QWidget* inner) {
    for (const Frame& frame : Frames) {
        if (outer->objectName() != QLatin1String(frame.outer)) continue;
        for (const char* name : frame.inner) {
            if (inner->objectName() == QLatin1String(name)) return true;
        }
    }
    return false;
}

// Either order matches, as the order of siblings in their parent need not be that of the table.
// Only direct neighbours count: BitBtn7 and BitBtn9 are not a pair, though each is one with
// BitBtn8.
bool ShareAnEdge(const QWidget* a, const QWidget* b) {
    for (auto [left, right] : SharedEdges) {
        if ((a->objectName() == QLatin1String(left) && b->objectName() == QLatin1String(right)) ||
            (a->objectName() == QLatin1String(right) && b->objectName() == QLatin1String(left))) {
            return true;
        }
    }
    return false;
}

// Each window as the user sees it: shown, framed, its client area what the frame leaves.
class WindowLayout : public testing::Test {
protected:
    WindowLayout() {
        p.form3.show();
        p.form2.show();
    }

    std::vector<QWidget*> Windows() { return {&p.form1, &p.form3, &p.form2}; }

    Program p;
};

TEST_F(WindowLayout, EveryControlLiesWhollyInsideItsParent) {
    for (QWidget* window : Windows()) {
        for (QWidget* parent : Parents(window)) {
            for (QWidget* child : NamedChildren(parent)) {
                // Touching the edge is allowed. In a parent 100 pixels wide, a child at x 90 may
                // be 10 wide, ending on column 99, but not 11.
                EXPECT_TRUE(parent->rect().contains(child->geometry()))
                    << NameOf(child) << " leaves " << NameOf(parent) << " in " << NameOf(window);
            }
        }
    }
}

TEST_F(WindowLayout, SiblingsOverlapOnlyWhereDesigned) {
    for (QWidget* window : Windows()) {
        for (QWidget* parent : Parents(window)) {
            const std::vector<QWidget*> children = NamedChildren(parent);
            for (std::size_t i = 0; i < children.size(); ++i) {
                // Starting at i + 1 takes each pair once and never a control with itself.
                for (std::size_t j = i + 1; j < children.size(); ++j) {
                    const QRect a = children[i]->geometry();
                    const QRect b = children[j]->geometry();
                    // Rectangles that only touch do not intersect: one ending on column 9 and one
                    // starting on column 10 have no pixel in common.
                    if (!a.intersects(b)) continue;
                    const std::string pair = NameOf(children[i]) + " and " + NameOf(children[j]);
                    // An overlap with a frame is not enough; the framed control must lie wholly
                    // within it, so one sticking out by a pixel fails.
                    if (DesignedAround(children[i], children[j])) {
                        EXPECT_TRUE(a.contains(b)) << pair;
                    } else if (DesignedAround(children[j], children[i])) {
                        EXPECT_TRUE(b.contains(a)) << pair;
                    } else if (ShareAnEdge(children[i], children[j])) {
                        // The common strip must be one pixel thick and run the full length of both
                        // controls. QRect(0, 0, 25, 25) and QRect(24, 0, 25, 25) share QRect(24,
                        // 0, 1, 25), a column; with the second one pixel lower the strip is 24
                        // high and fails.
                        const QRect shared = a.intersected(b);
                        const bool column = shared.width() == 1 && shared.height() == a.height() && a.height() == b.height();
                        const bool row = shared.height() == 1 && shared.width() == a.width() && a.width() == b.width();
                        EXPECT_TRUE(column || row) << pair;
                    } else {
                        ADD_FAILURE() << pair << " overlap";
                    }
                }
            }
        }
    }
}

// Complements the sibling test, which looks only at pairs that do overlap and would not notice a
// control that had moved clear of its frame. A name in Frames that form3 lacks also fails here.
TEST_F(WindowLayout, DesignedFramesStandAroundWhatTheyFrame) {
    for (const Frame& frame : Frames) {
        auto* outer = p.form3.findChild<QWidget*>(frame.outer);
        ASSERT_NE(outer, nullptr) << frame.outer;
        for (const char* name : frame.inner) {
            auto* inner = p.form3.findChild<QWidget*>(name);
            ASSERT_NE(inner, nullptr) << name;
            // Geometries are comparable only between widgets with the same parent, so this has to
            // hold for the next check to mean anything.
            EXPECT_EQ(inner->parentWidget(), outer->parentWidget()) << name;
            EXPECT_TRUE(outer->geometry().contains(inner->geometry())) << frame.outer << " around " << name;
        }
    }
}

// The right channel's controls, and their counterparts on the left.
const std::vector<std::pair<const char*, const char*>> Counterparts = {
    {"Bevel2", "Bevel1"},   {"Panel3", "Panel1"},         {"Edit4", "Edit1"},         {"ScrollBar2", "ScrollBar1"},
    {"UpDown2", "UpDown1"}, {"BitBtn7", "BitBtn1"},       {"BitBtn8", "BitBtn2"},     {"BitBtn9", "BitBtn3"},
    {"BitBtn10", "BitBtn6"}, {"Edit5", "Edit2"},          {"Panel4", "Panel2"},       {"PaintBox2", "PaintBox1"},
    {"Label2", "Label1"},   {"Edit6", "Edit3"}};

TEST_F(WindowLayout, LeftChannelSectionIsTheRightOneMovedDown) {
    const int shift = p.form3.Bevel1->y() - p.form3.Bevel2->y();
    // A smaller shift would make the two sections run into each other.
    EXPECT_GE(shift, p.form3.Bevel2->height());
    for (auto [right, left] : Counterparts) {
        auto* upper = p.form3.findChild<QWidget*>(right);
        auto* lower = p.form3.findChild<QWidget*>(left);
        ASSERT_NE(upper, nullptr) << right;
        ASSERT_NE(lower, nullptr) << left;
        // Equal rectangles mean the same x, width and height as well, so a counterpart may differ
        // in nothing but its distance down the window.
        EXPECT_EQ(InWindow(lower), InWindow(upper).translated(0, shift)) << right << " and " << left;
    }
}

TEST_F(WindowLayout, EachScopeFillsItsPanelWithinTheFrame) {
    for (QWidget* scope : std::initializer_list<QWidget*>{p.form3.PaintBox1, p.form3.PaintBox2, p.form3.PaintBox3}) {
        auto* panel = qobject_cast<QFrame*>(scope->parentWidget());
        ASSERT_NE(panel, nullptr) << NameOf(scope);
        // contentsRect leaves out the border the panel draws, so this is stricter than lying
        // inside the parent: a scope covering the border fails.
        EXPECT_TRUE(panel->contentsRect().contains(scope->geometry())) << NameOf(scope);
    }
}

// At most this far from a label's last column to its field.
constexpr int LabelGap = 16;  // pixels

TEST_F(WindowLayout, AmplitudeLabelsSitJustLeftOfTheirFields) {
    for (QLabel* label : {p.form3.Label1, p.form3.Label2}) {
        QWidget* field = label->buddy();
        ASSERT_NE(field, nullptr) << NameOf(label);
        const QRect l = InWindow(label);
        const QRect f = InWindow(field);
        // QRect::right() is the last column inside, left + width - 1. A label at x 10 and 40 wide
        // ends on 49, so its field may start from 50 (a gap of 1) to 65 (a gap of 16).
        EXPECT_LT(l.right(), f.left()) << NameOf(label);
        EXPECT_LE(f.left() - l.right(), LabelGap) << NameOf(label);
        EXPECT_EQ(l.top(), f.top()) << NameOf(label);
        EXPECT_LE(l.bottom(), f.bottom()) << NameOf(label);
    }
}

// Qt's offscreen platform frames its windows, as a window manager would; an X display with no
// window manager frames none. Either way each window's frame starts at its designed place on the
// primary screen, and its content is of its designed size.
TEST(WindowPlacement, WindowsSitWhereDesignedOnceShown) {
    Program p;
    p.form3.show();
    p.form2.show();
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        ASSERT_NE(p.form1.frameGeometry(), p.form1.geometry());
    }
    const QPoint corner = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
    EXPECT_EQ(p.form1.frameGeometry().topLeft(), corner + QPoint(5, 3));
    EXPECT_EQ(p.form1.size(), QSize(538, 37));
    EXPECT_EQ(p.form3.frameGeometry().topLeft(), corner + QPoint(191, 79));
    EXPECT_EQ(p.form3.size(), QSize(419, 418));
    EXPECT_EQ(p.form2.frameGeometry().topLeft(), corner + QPoint(202, 135));
    EXPECT_EQ(p.form2.size(), QSize(236, 93));
}

// Wherever the primary screen lies among the others, and however small it is, each window opens
// whole on it and on no other screen.
TEST(WindowPlacement, EveryWindowOpensWholeOnThePrimaryScreen) {
    Program p;
    p.form3.show();
    p.form2.show();
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (QWidget* window : std::initializer_list<QWidget*>{&p.form1, &p.form3, &p.form2}) {
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(primary->availableGeometry().contains(frame)) << NameOf(window) << " at " << testing::PrintToString(frame);
        for (const QScreen* screen : QGuiApplication::screens()) {
            if (screen == primary) continue;
            EXPECT_FALSE(screen->geometry().intersects(frame)) << NameOf(window) << " on " << screen->name().toStdString();
        }
    }
}

// The friend PrintTo is found by GoogleTest through the argument's type, so a failure shows the
// control's name instead of the raw bytes of the struct.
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
    // QFontInfo describes the font actually matched, not the one asked for, so a silent
    // substitution shows up as another family or size.
    const QFontInfo info(control->font());
    EXPECT_EQ(info.family(), f.family);
    EXPECT_EQ(info.pixelSize(), f.pixelSize);
    EXPECT_EQ(info.bold(), f.bold);
    // The family name alone does not prove that the font has Japanese glyphs, so one kanji is
    // looked up.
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
                                         FontCase{"Form1/Button1", "IPAPGothic", 12, false},
                                         FontCase{"Form1/Button4", "IPAPGothic", 12, false},
                                         FontCase{"Form2", "IPAPGothic", 12, false},
                                         FontCase{"Form2/GroupBox1", "IPAPGothic", 12, false},
                                         FontCase{"Form2/RadioButton1", "IPAPGothic", 12, false},
                                         FontCase{"Form2/RadioButton2", "IPAPGothic", 12, false},
                                         FontCase{"Form2/Button1", "IPAPGothic", 12, false},
                                         FontCase{"Form2/Button2", "IPAPGothic", 12, false}),
                         [](const testing::TestParamInfo<FontCase>& info) {
                             std::string name = info.param.control;
                             for (char& c : name) c = c == '/' ? '_' : c;
                             return name;
                         });

}  // namespace
