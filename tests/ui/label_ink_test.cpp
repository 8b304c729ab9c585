// Each button's caption inks only its own box, judged by what its style draws when given room to
// spare: what a box of the designed width would cut off shows beyond it. In device pixels, so
// that a run at QT_SCALE_FACTOR=2 judges the text drawn at that scale.
#include <QAbstractButton>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "tests/ui/fakes.h"

namespace {

using fakes::Program;

// Room on either side, in pixels: more than any caption of the design could run over.
constexpr int Spare = 40;

// Columns of device pixels, from a control's left edge.
struct Columns {
    int first = -1;
    int last = -1;
};

// Draws one part of `button` with `option` on an image `width` wide, `offset` left of the
// button's own left edge, and finds the columns it inks.
Columns Ink(const QAbstractButton& button, QStyle::ControlElement part, const QStyleOptionButton& option, int width,
            int offset) {
    const qreal ratio = button.devicePixelRatioF();
    QImage image(QSize(width, button.height()) * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(button.font());
        button.style()->drawControl(part, &option, &painter, &button);
    }
    Columns ink;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qAlpha(image.pixel(x, y)) == 0) continue;
            if (ink.first < 0) ink.first = x - int(offset * ratio);
            ink.last = x - int(offset * ratio);
            break;
        }
    }
    return ink;
}

QStyleOptionButton OptionOf(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.state &= ~QStyle::State_HasFocus;
    option.state |= button.isChecked() ? QStyle::State_On : QStyle::State_Off;
    option.text = button.text();
    return option;
}

// A radio button drawn whole, circle and caption, on a box wider to the right.
Columns RadioInk(const QRadioButton& button) {
    QStyleOptionButton option = OptionOf(button);
    option.rect = QRect(0, 0, button.width() + Spare, button.height());
    return Ink(button, QStyle::CE_RadioButton, option, option.rect.width(), 0);
}

// A push button's caption alone, centred where its style puts it, with room on both sides.
Columns PushInk(const QPushButton& button, const QRect& room) {
    QStyleOptionButton option = OptionOf(button);
    option.rect = room.adjusted(-Spare, 0, Spare, 0).translated(Spare, 0);
    return Ink(button, QStyle::CE_PushButtonLabel, option, button.width() + 2 * Spare, Spare);
}

QRect ContentsOf(const QPushButton& button) {
    QStyleOptionButton option = OptionOf(button);
    option.rect = button.rect();
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
}

TEST(CaptionInk, StaysInsideEachButton) {
    Program p;
    for (QWidget* window : std::initializer_list<QWidget*>{&p.form1, &p.form3, &p.form2}) {
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (button->text().isEmpty() || button->window() != window) continue;
            const std::string name = window->objectName().toStdString() + "/" + button->objectName().toStdString();
            const qreal ratio = button->devicePixelRatioF();
            if (auto* radio = qobject_cast<QRadioButton*>(button)) {
                // A column clear of the box's edge, as the design's captions have.
                const Columns ink = RadioInk(*radio);
                EXPECT_LT(ink.last, int((radio->width() - 1) * ratio)) << name << " inks to column " << ink.last;
            } else if (auto* push = qobject_cast<QPushButton*>(button)) {
                const QRect room = ContentsOf(*push);
                const Columns ink = PushInk(*push, room);
                EXPECT_GE(ink.first, int(room.left() * ratio)) << name << " inks from column " << ink.first;
                EXPECT_LT(ink.last, int((room.right() + 1) * ratio)) << name << " inks to column " << ink.last;
            }
        }
    }
}

}  // namespace
