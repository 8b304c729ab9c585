#include "ui/field_note.h"

#include <QEvent>
#include <QWindow>

#include "ui/fonts.h"

namespace ui {
namespace {

constexpr int ShownMilliseconds = 5000;
constexpr int NoteFontPixels = 13;
constexpr int NoteMarginPixels = 2;

}  // namespace

FieldNote::FieldNote() {
    timer_.setSingleShot(true);
    timer_.setInterval(ShownMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &FieldNote::Hide);
}

FieldNote::~FieldNote() {
    if (window_) window_->removeEventFilter(this);
}

void FieldNote::Show(QWidget& field, const QString& text) {
    if (!label_) {
        // A tool tip's kind of window: no frame, no focus, above its window.
        label_ = std::make_unique<QLabel>(nullptr, Qt::ToolTip);
        label_->setObjectName(QStringLiteral("FieldNote"));
        label_->setAttribute(Qt::WA_ShowWithoutActivating);
        label_->setForegroundRole(QPalette::ToolTipText);
        label_->setBackgroundRole(QPalette::ToolTipBase);
        label_->setAutoFillBackground(true);
        label_->setFrameShape(QFrame::Box);
        label_->setMargin(NoteMarginPixels);
        label_->setFont(PixelFont(PGothic, NoteFontPixels));
    }
    if (window_ != field.window()) {
        if (window_) window_->removeEventFilter(this);
        window_ = field.window();
        window_->installEventFilter(this);
    }
    // Wayland shows a popup only over the window it belongs to.
    label_->winId();
    label_->windowHandle()->setTransientParent(window_->windowHandle());
    label_->setText(text);
    label_->adjustSize();
    label_->move(field.mapToGlobal(QPoint(0, field.height())));
    label_->show();
    label_->raise();
    timer_.start();
}

void FieldNote::Hide() {
    timer_.stop();
    if (label_) label_->hide();
}

// Once its window is hidden or moved the note would stand beside nothing.
bool FieldNote::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && (event->type() == QEvent::Hide || event->type() == QEvent::Move)) Hide();
    return false;
}

}  // namespace ui
