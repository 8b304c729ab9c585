#pragma once

#include <QString>
#include <QWidget>

namespace ui {

// Says a short text to a screen reader at once: a notification that appears for it, at no size,
// so nothing is seen. Screen readers read a notification out as it appears.
class Announcer final : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
};

// Announces `text` through the window's announcer, made on first use.
void Announce(QWidget& window, const QString& text);

}  // namespace ui
