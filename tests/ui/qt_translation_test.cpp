// Qt's own texts in Japanese, and not one of the program's own texts changed by it.
#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <chrono>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "tests/ui/box_answerer.h"
#include "tests/ui/fakes.h"
#include "ui/qt_translation.h"

namespace {

using namespace std::chrono_literals;

// Every text a user can see or hear of a window's widgets, by widget and kind.
using Texts = std::map<QString, QString>;

// Adds one widget's texts under keys such as "Form2/Button1 text". The three casts can share the "
// text" suffix because a widget is at most one of those classes.
void AddTexts(QWidget& widget, const QString& path, Texts& texts) {
    texts[path + " title"] = widget.windowTitle();
    texts[path + " tip"] = widget.toolTip();
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) texts[path + " text"] = button->text();
    if (auto* field = qobject_cast<QLineEdit*>(&widget)) texts[path + " text"] = field->text();
    if (auto* label = qobject_cast<QLabel*>(&widget)) texts[path + " text"] = label->text();
    // A widget may have no accessible interface, and then adds no spoken texts. The number in the
    // key is the enum value of the kind.
    if (QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&widget)) {
        for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
            texts[path + " spoken " + QString::number(kind)] = access->text(kind);
        }
    }
}

// findChildren descends through the whole tree, so widgets nested inside group boxes are included.
Texts WindowTexts(std::initializer_list<QWidget*> windows) {
    Texts texts;
    for (QWidget* window : windows) {
        AddTexts(*window, window->objectName(), texts);
        for (QWidget* child : window->findChildren<QWidget*>()) {
            AddTexts(*child, window->objectName() + "/" + child->objectName(), texts);
        }
    }
    return texts;
}

// Builds a new Program on each call, so its texts are made under whatever translation is installed
// at that moment. The returned strings outlive it.
Texts ProgramTexts() {
    fakes::Program p;
    return WindowTexts({&p.form1, &p.form2, &p.form3});
}

// The buttons and texts of an error box as the program shows one.
Texts BoxTexts() {
    // The texts are copied in onOpen, while the box exists, so the handler must be set before the
    // modal call. If no box opens, the result is empty.
    fakes::Program p;
    Texts texts;
    fakes::BoxAnswerer answerer(0ms);
    answerer.onOpen = [&](QMessageBox& box) { texts = WindowTexts({&box}); };
    ui::ModalMessageBox(p.form3, QStringLiteral("ただ今出力中です"), QStringLiteral("Output Error"),
                        output::MessageIcon::Error);
    return texts;
}

TEST(QtTranslation, IsLoadedForAJapaneseDesktop) {
    ASSERT_EQ(QLocale().language(), QLocale::Japanese) << "the test's locale was not taken";
    // Must come before the menu is created, because Qt looks up the menu's texts as it builds
    // them.
    const ui::QtTranslation translation;
    ASSERT_TRUE(translation.Loaded()) << "qtbase_ja.qm is not installed (qt6-translations-l10n)";
    fakes::Program p;
    // The caller owns this menu. Its items are worded by Qt itself, which makes them a fair sign
    // that the translation is in use.
    const std::unique_ptr<QMenu> menu(p.form3.Edit1->createStandardContextMenu());
    QStringList items;
    for (const QAction* action : menu->actions()) items << action->text();
    EXPECT_TRUE(items.join(u'|').contains(QStringLiteral("元に戻す"))) << items.join(u'|').toStdString();
}

// The first two maps must be gathered before the translation is constructed, or both sides would
// be translated and the comparison would prove nothing.
TEST(QtTranslation, ChangesNoneOfTheProgramsOwnTexts) {
    const Texts designed = ProgramTexts();
    const Texts designedBox = BoxTexts();
    const ui::QtTranslation translation;
    ASSERT_TRUE(translation.Loaded());
    const Texts translated = ProgramTexts();
    const Texts translatedBox = BoxTexts();
    for (const auto& [what, text] : designed) EXPECT_EQ(translated.at(what), text) << what.toStdString();
    // The loop above finds every designed key among the translated ones, as at() throws on a
    // missing key; equal sizes then rule out extra ones.
    EXPECT_EQ(translated.size(), designed.size());
    for (const auto& [what, text] : designedBox) EXPECT_EQ(translatedBox.at(what), text) << what.toStdString();
    // An empty map would let the loop over the box's texts pass without comparing anything.
    ASSERT_FALSE(designedBox.empty());
    // The designed texts themselves, where a translation would most likely reach.
    EXPECT_EQ(designed.at("Form2/Button1 text"), "OK");
    EXPECT_EQ(designed.at("Form2/Button2 text"), "ｷｬﾝｾﾙ");
    EXPECT_EQ(designed.at("Form3 title"), "Form3");
}

}  // namespace
