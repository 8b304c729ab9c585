// Every control reachable with Tab in reading order, showing its focus, named for a screen reader.
#include <QAccessible>
#include <QImage>
#include <QTest>
#include <map>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/fakes.h"
#include "tests/ui/keyboard.h"

namespace {

using fakes::Focused;
using fakes::Program;

// One expected Tab stop: the object name used to find the control, and the role it must report to
// a screen reader.
struct Stop {
    const char* name;
    QAccessible::Role role;
};

struct TabCase {
    const char* window;
    // Listed in Tab order, starting with the control that receives focus first.
    std::vector<Stop> order;
    friend void PrintTo(const TabCase& c, std::ostream* os) { *os << c.window; }
};

// Any name other than Form1 or Form2 yields form3, so a mistyped window name would test that one.
QWidget* WindowNamed(Program& p, const std::string& name) {
    if (name == "Form1") return &p.form1;
    if (name == "Form2") return &p.form2;
    return &p.form3;
}

// The control and the two pixels around it, where a focus indication is drawn.
QImage FocusArea(QWidget* control) {
    // Grabbing from the window rather than the control keeps the surrounding pixels in the
    // picture.
    QWidget* window = control->window();
    const QRect area(control->mapTo(window, QPoint(0, 0)), control->size());
    // Grows the area by two pixels on each side: a 20 by 10 control at (5, 5) is grabbed as 24 by
    // 14 from (3, 3).
    return window->grab(area.adjusted(-2, -2, 2, 2)).toImage();
}

class TabOrder : public testing::TestWithParam<TabCase> {};

TEST_P(TabOrder, ReachesEveryControlInOrderShowingFocusAndNamingIt) {
    const TabCase& c = GetParam();
    Program p;
    QWidget* window = WindowNamed(p, c.window);
    ASSERT_TRUE(fakes::Activate(*window));
    std::vector<QWidget*> controls;
    // All controls are looked up before any key is sent, and a missing one stops the test before
    // its null pointer is used.
    for (const Stop& stop : c.order) {
        auto* control = window->findChild<QWidget*>(stop.name);
        ASSERT_NE(control, nullptr) << stop.name;
        controls.push_back(control);
    }
    // A Tab first: focus is shown once the keyboard has been used.
    fakes::Key(Qt::Key_Tab);
    // Nothing may hold focus while the reference pictures are taken, or that control would look
    // the same later and seem to show no focus.
    Focused()->clearFocus();
    std::map<QWidget*, QImage> unfocused;
    for (QWidget* control : controls) unfocused[control] = FocusArea(control);

    // Starts the walk at a known control, with the same focus reason a real Tab gives.
    controls.front()->setFocus(Qt::TabFocusReason);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        QWidget* control = controls[i];
        const Stop& stop = c.order[i];
        // Stops at the first wrong stop, since every later step would be off as well.
        ASSERT_EQ(Focused(), control) << "expected " << stop.name << ", focus on "
                                      << (Focused() ? Focused()->objectName().toStdString() : "nothing");
        // Compares pixels, so any visible change counts as a focus indication, whatever its style.
        EXPECT_NE(FocusArea(control), unfocused[control]) << stop.name << " shows no focus";
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(spoken, nullptr);
        EXPECT_EQ(spoken->role(), stop.role) << stop.name;
        // Only requires that some name exists; the wording is not checked.
        EXPECT_FALSE(spoken->text(QAccessible::Name).isEmpty()) << stop.name;
        EXPECT_TRUE(spoken->state().focusable) << stop.name;
        // Moves to the control the next pass expects; after the last one it should wrap round,
        // which is checked below the loop.
        fakes::Key(Qt::Key_Tab);
    }
    EXPECT_EQ(Focused(), controls.front()) << "Tab after the last control goes back to the first";
}

// Short names that keep the table of stops readable.
constexpr auto Button = QAccessible::PushButton;
constexpr auto Field = QAccessible::EditableText;

// Adding, removing or reordering a focusable control means updating its window's list here: an
// extra stop fails the walk just as a missing one does.
INSTANTIATE_TEST_SUITE_P(
    Windows, TabOrder,
    testing::Values(
        TabCase{"Form3",
                {{"Button2", Button},    {"Edit7", Field},   {"BitBtn4", Button},  {"BitBtn5", Button},
                 {"Button4", Button},    {"Button1", Button}, {"Button3", Button},
                 {"Edit4", Field},       {"ScrollBar2", QAccessible::ScrollBar}, {"UpDown2", QAccessible::SpinBox},
                 {"Edit5", Field},       {"BitBtn7", Button}, {"BitBtn8", Button}, {"BitBtn9", Button},
                 {"BitBtn10", Button},   {"Edit6", Field},
                 {"Edit1", Field},       {"ScrollBar1", QAccessible::ScrollBar}, {"UpDown1", QAccessible::SpinBox},
                 {"Edit2", Field},       {"BitBtn1", Button}, {"BitBtn2", Button}, {"BitBtn3", Button},
                 {"BitBtn6", Button},    {"Edit3", Field}}},
        // Tab stops once in the radio group, on the checked button; the arrow keys move within it.
        TabCase{"Form2", {{"RadioButton2", QAccessible::RadioButton}, {"Button1", Button}, {"Button2", Button}}},
        TabCase{"Form1", {{"Button1", Button}, {"Button4", Button}}}),
    [](const testing::TestParamInfo<TabCase>& info) { return std::string(info.param.window); });

}  // namespace
