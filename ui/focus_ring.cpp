/*
 * Shows a QFocusFrame around a control by watching its focus events. The filter is a child of the
 * control and is deleted with it; the frame is made at the first focus and reused after that.
 */
#include "ui/focus_ring.h"

#include <QEvent>
#include <QFocusFrame>

namespace ui {
namespace {

class FocusRing final : public QObject {
public:
    explicit FocusRing(QWidget* control) : QObject(control), control_(control) { control->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            if (frame_ == nullptr) frame_ = new QFocusFrame(control_->parentWidget());
            frame_->setWidget(control_);
        } else if (event->type() == QEvent::FocusOut && frame_ != nullptr) {
            frame_->setWidget(nullptr);
        }
        // False passes the event on, so the control still handles its own focus change.
        return false;
    }

private:
    QWidget* control_;
    QFocusFrame* frame_ = nullptr;
};

}  // namespace

void ShowFocusRing(QWidget* control) { new FocusRing(control); }

}  // namespace ui
