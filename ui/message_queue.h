#pragma once

#include <QObject>
#include <QWidget>
#include <deque>

#include "output/message.h"
#include "ui/message_box.h"

namespace ui {

// Shows a window's messages one at a time, each once the handler that brought it has
// returned and no mouse button is held: a box opened under a pressed control would take
// its release, and the control would go on repeating behind the box.
class MessageQueue final : public QObject {
    Q_OBJECT

public:
    MessageQueue(QWidget& owner, MessageBoxFn show);

    void Post(const output::Message& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowWaiting();
    void ShowSoon();

    QWidget& owner_;
    MessageBoxFn show_;
    std::deque<output::Message> waiting_;
    bool showing_ = false;
    bool awaitingRelease_ = false;
};

}  // namespace ui
