/*
 * Opens ui::ModalMessageBox over a visible owner once per case and inspects the box while it is
 * open. The inspection happens in the onOpen hook of a BoxAnswerer, which therefore has to be set
 * before the call. A separate test bounds the caption width that the box is measured against.
 */
#include <QMessageBox>
#include <chrono>
#include <ostream>

#include <gtest/gtest.h>

#include "tests/ui/box_answerer.h"
#include "ui/message_box.h"

namespace {

using namespace std::chrono_literals;

struct BoxCase {
    const char* text;
    const char* caption;
    output::MessageIcon icon;
    QMessageBox::Icon shown;
    // Found by GoogleTest when it prints a parameter; without it a failure would show raw bytes.
    friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.caption; }
};

class MessageBox : public testing::TestWithParam<BoxCase> {};

TEST_P(MessageBox, ShowsItsTextsWideEnoughForTheWholeCaption) {
    const BoxCase& c = GetParam();
    QWidget owner;
    owner.show();
    fakes::BoxAnswerer answerer(0ms);
    // The checks live in the hook, so without this flag a box that never opened would pass.
    bool seen = false;
    answerer.onOpen = [&](QMessageBox& box) {
        seen = true;
        EXPECT_EQ(box.parentWidget(), &owner);
        EXPECT_EQ(box.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(box.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(box.icon(), c.shown);
        EXPECT_GE(box.width(), ui::CaptionWidth(box.windowTitle()));
    };
    ui::ModalMessageBox(owner, QString::fromUtf8(c.text), QString::fromUtf8(c.caption), c.icon);
    EXPECT_TRUE(seen);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, MessageBox,
    testing::Values(BoxCase{"ただ今出力中です", "Output Error", output::MessageIcon::None, QMessageBox::NoIcon},
                    BoxCase{"Could not play data.", "Error", output::MessageIcon::None, QMessageBox::NoIcon},
                    BoxCase{"メモリーが充分ではありません", "Error", output::MessageIcon::Error,
                            QMessageBox::Critical}));

TEST(MessageBoxWidth, LeavesRoomForTheTitleBarBeyondTheCaptionText) {
    const QFontMetrics plain(QApplication::font());
    // The margin must exceed 100 pixels over the bare text: a caption 80 wide needs at least 181.
    EXPECT_GT(ui::CaptionWidth("Output Error"), plain.horizontalAdvance("Output Error") + 100);
}

}  // namespace
