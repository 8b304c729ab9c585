#pragma once

#include <QPainter>
#include <QWidget>

namespace ui {

// A plain drawing surface: whoever listens to `painting` draws it; nothing else is filled.
class PaintBox final : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

signals:
    void painting(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
