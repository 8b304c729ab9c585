/*
 * Keeps posted messages in arrival order and passes them one at a time to the show callback, from
 * the event loop. Scheduling is cheap to repeat: a surplus ShowWaiting call finds nothing to do
 * and returns.
 */
#include "ui/message_queue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

namespace ui {

MessageQueue::MessageQueue(QWidget& owner, MessageBoxFn show) : owner_(owner), show_(std::move(show)) {}

void MessageQueue::Post(const output::Message& message) {
    waiting_.push_back(message);
    ShowSoon();
}

void MessageQueue::ShowSoon() { QMetaObject::invokeMethod(this, &MessageQueue::ShowWaiting, Qt::QueuedConnection); }

void MessageQueue::ShowWaiting() {
    // A modal box runs its own event loop, so a queued call can arrive while one is open. Its
    // message stays in the queue and is scheduled again once show_ returns.
    if (showing_ || waiting_.empty()) return;
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        if (!awaitingRelease_) {
            awaitingRelease_ = true;
            // The flag keeps the filter installed once, however many calls arrive during one
            // press.
            QCoreApplication::instance()->installEventFilter(this);
        }
        return;
    }
    const output::Message message = waiting_.front();
    waiting_.pop_front();
    showing_ = true;
    show_(owner_, QString::fromStdString(message.text), QString::fromStdString(message.caption), message.icon);
    showing_ = false;
    if (!waiting_.empty()) ShowSoon();
}

// After the release has reached its control.
bool MessageQueue::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && awaitingRelease_) {
        awaitingRelease_ = false;
        QCoreApplication::instance()->removeEventFilter(this);
        ShowSoon();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
