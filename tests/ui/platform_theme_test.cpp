// What a platform theme brings (its fonts per class of control, its keys for buttons) changes no
// designed font or key. Run on Qt's offscreen platform and again under GTK3's theme on X11.
#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QRadioButton>
#include <QSignalSpy>
#include <QWidget>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/ui/fakes.h"
#include "tests/ui/keyboard.h"

namespace {

using fakes::Program;

// The theme the rig runs under, where it has one: checked to be really there, so that the keys'
// and fonts' tests under it do not pass on a theme that never loaded.
const char* ExpectedTheme() { return std::getenv("TONEGEN_TEST_PLATFORM_THEME"); }

TEST(PlatformTheme, TheRigsThemeMakesAFocusedButtonTakeEnter) {
    if (ExpectedTheme() == nullptr || std::string_view(ExpectedTheme()) != "gtk3") {
        GTEST_SKIP() << "no theme that binds Enter to buttons in this rig";
    }
    QWidget window;
    auto* button = new QRadioButton(QStringLiteral("bare"), &window);
    ASSERT_TRUE(fakes::Activate(window));
    button->setFocus();
    QSignalSpy pressed(button, &QRadioButton::pressed);
    fakes::Key(Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1) << "the theme did not load";
}

// A font as it resolves, with everything a theme's font could change.
std::string Described(const QFont& font) {
    const QFontInfo info(font);
    return QString::asprintf("%s %dpx weight %d italic %d stretch %d spacing %g caps %d", qPrintable(info.family()),
                             info.pixelSize(), info.weight(), info.italic(), font.stretch(), font.letterSpacing(),
                             int(font.capitalization()))
        .toStdString();
}

// Every named control of the three windows, by window and name, with its font.
std::map<std::string, std::string> FontsOf(Program& p) {
    std::map<std::string, std::string> fonts;
    for (QWidget* window : std::initializer_list<QWidget*>{&p.form1, &p.form3, &p.form2}) {
        const std::string prefix = window->objectName().toStdString() + "/";
        fonts[prefix] = Described(window->font());
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (control->objectName().isEmpty() || control->window() != window) continue;
            fonts[prefix + control->objectName().toStdString()] = Described(control->font());
        }
    }
    return fonts;
}

// A theme's fonts for classes of control, as KDE's or a newer GTK3 theme sets them: wider, bolder
// and spaced out, over the application's font. The controls' fonts without them come first.
class ThemeClassFonts : public testing::Test {
protected:
    void SetUp() override {
        {
            Program plain;
            designed_ = FontsOf(plain);
        }
        QFont wide(QStringLiteral("DejaVu Sans"));
        wide.setPointSize(14);
        wide.setBold(true);
        wide.setItalic(true);
        wide.setStretch(QFont::Expanded);
        wide.setLetterSpacing(QFont::AbsoluteSpacing, 2);
        wide.setCapitalization(QFont::AllUppercase);
        for (const char* kind : {"QWidget", "QDialog", "QPushButton", "QRadioButton", "QAbstractButton", "QGroupBox",
                                 "QLabel", "QLineEdit", "QScrollBar", "QToolButton", "QFrame"}) {
            QApplication::setFont(wide, kind);
        }
    }
    // Setting the application's font clears every class's.
    void TearDown() override { QApplication::setFont(QApplication::font()); }

    std::map<std::string, std::string> designed_;
};

TEST_F(ThemeClassFonts, LeaveEveryControlItsDesignedFont) {
    Program p;
    p.form3.show();
    p.form2.show();
    const std::map<std::string, std::string> themed = FontsOf(p);
    ASSERT_EQ(themed.size(), designed_.size());
    for (const auto& [control, font] : designed_) EXPECT_EQ(themed.at(control), font) << control;
}

}  // namespace
