#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>

namespace fakes {

// Answers each modal message box with OK after it has been open for `holdOpen`, as a user
// takes a moment to read it. `onOpen` sees each box when it appears.
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::chrono::milliseconds holdOpen) : holdOpen_(holdOpen) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(std::chrono::milliseconds(10));
    }

    std::function<void(QMessageBox&)> onOpen;
    int answered = 0;

private:
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        if (box != current_) {
            current_ = box;
            open_.start();
            if (onOpen) onOpen(*box);
        }
        if (open_.elapsed() >= holdOpen_.count()) {
            current_ = nullptr;
            ++answered;
            box->button(QMessageBox::Ok)->click();
        }
    }

    std::chrono::milliseconds holdOpen_;
    QTimer timer_;
    QPointer<QMessageBox> current_;
    QElapsedTimer open_;
};

}  // namespace fakes
