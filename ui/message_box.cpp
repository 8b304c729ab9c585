#include "ui/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace ui {
namespace {

// Title bars use a larger, often bold, font than the box, and keep room for the window
// icon and the close, minimise and maximise buttons.
constexpr double TitleFontScale = 1.3;
constexpr int TitleBarButtons = 160;  // pixels

}  // namespace

int CaptionWidth(const QString& caption) {
    QFont title = QApplication::font();
    title.setBold(true);
    if (title.pointSizeF() > 0) {
        title.setPointSizeF(title.pointSizeF() * TitleFontScale);
    } else {
        title.setPixelSize(qRound(title.pixelSize() * TitleFontScale));
    }
    return QFontMetrics(title).horizontalAdvance(caption) + TitleBarButtons;
}

void ModalMessageBox(QWidget& owner, const QString& text, const QString& caption, output::MessageIcon icon) {
    const QMessageBox::Icon shown = icon == output::MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon;
    QMessageBox box(shown, caption, text, QMessageBox::Ok, &owner);
    // The box sizes itself to its layout's minimum width; a spacer across it raises that.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(CaptionWidth(caption), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
    // The keyboard goes back to the window the box stood over, to the control it left. A
    // window manager does so itself; without one the keyboard would stay with the closed box.
    if (owner.isVisible()) owner.activateWindow();
}

}  // namespace ui
