#pragma once

#include <QToolButton>
#include <QWidget>

namespace ui {

// Two stacked arrow buttons, up on top, stepping a position between a minimum and a
// maximum without wrapping. Reports a click only when the position changed.
class UpDown final : public QWidget {
    Q_OBJECT

public:
    explicit UpDown(QWidget* parent);

    void SetRange(int minimum, int maximum);
    void SetIncrement(int increment);
    // Sets the position, kept within the range, without reporting a click.
    void SetPosition(int position);
    int Position() const { return position_; }

signals:
    void clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Step(int direction);

    QToolButton* up_;
    QToolButton* down_;
    int minimum_ = 0;
    int maximum_ = 100;
    int increment_ = 1;
    int position_ = 0;
};

}  // namespace ui
