#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

namespace ui {

// A short text shown just below a field for a few seconds, in a popup window of its own, so
// the designed window stays as it is. It never takes the keyboard, and goes with its window.
class FieldNote final : public QObject {
public:
    FieldNote();
    ~FieldNote() override;

    void Show(QWidget& field, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Hide();

    std::unique_ptr<QLabel> label_;  // made at the first note
    QPointer<QWidget> window_;
    QTimer timer_;
};

}  // namespace ui
