#pragma once

#include <QToolButton>
#include <QWidget>

namespace ui {

// Two stacked arrow buttons, up on top, stepping a position between a minimum and a
// maximum without wrapping. Reports a click only when the position changed. With the
// keyboard focus, Up and Down step it as the arrows do.
class UpDown final : public QWidget {
    Q_OBJECT

public:
    explicit UpDown(QWidget* parent);

    void SetRange(int minimum, int maximum);
    void SetIncrement(int increment);
    // Sets the position, kept within the range, without reporting a click.
    void SetPosition(int position);
    // Moves to a position within the range and reports a click if it changed, as a step does.
    void MoveTo(int position);
    int Position() const { return position_; }
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    int Increment() const { return increment_; }

signals:
    void clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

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
