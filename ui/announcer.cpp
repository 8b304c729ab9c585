#include "ui/announcer.h"

namespace ui {

void Announce(QWidget& window, const QString& text) {
    auto* announcer = window.findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly);
    if (announcer == nullptr) {
        announcer = new Announcer(&window);
        announcer->setGeometry(0, 0, 0, 0);
    }
    announcer->setAccessibleName(text);
    // Appearing is what is announced, so the same text twice appears twice.
    announcer->hide();
    announcer->show();
}

}  // namespace ui
