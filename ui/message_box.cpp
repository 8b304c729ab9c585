#include "ui/message_box.h"

#include <QMessageBox>

namespace ui {

void ModalMessageBox(QWidget& owner, const QString& text, const QString& caption, output::MessageIcon icon) {
    const QMessageBox::Icon shown = icon == output::MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon;
    QMessageBox box(shown, caption, text, QMessageBox::Ok, &owner);
    box.exec();
}

}  // namespace ui
