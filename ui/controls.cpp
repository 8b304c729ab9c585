/*
 * Builds the standard Qt widgets the windows are made of, each named, placed and styled in one
 * call. Most makers go through Place and then set only what differs from Qt's defaults. The parent
 * passed in owns the result, so callers keep plain pointers and delete nothing.
 */
#include "ui/controls.h"

#include <QPainter>
#include <QPalette>
#include <QStyle>

#include "engine/tone_ranges.h"
#include "ui/focus_ring.h"

namespace ui {
namespace {

class CaptionPanel final : public QFrame {
public:
    CaptionPanel(QWidget* parent, QString caption) : QFrame(parent), caption_(std::move(caption)) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        // Frame first, then the caption; Qt paints child widgets afterwards, so they cover the
        // text.
        QFrame::paintEvent(event);
        QPainter painter(this);
        style()->drawItemText(&painter, rect(), Qt::AlignCenter, palette(), isEnabled(), caption_,
                              QPalette::WindowText);
    }

private:
    QString caption_;
};

}  // namespace

QPushButton* MakeButton(QWidget* parent, const char* name, QRect rect, const QString& caption, int fontPixels) {
    auto* button = Place<QPushButton>(parent, name, rect);
    button->setText(caption);
    // A copy of the parent's font with only the size changed, so the parent needs its font before
    // its buttons are made.
    QFont font = parent->font();
    font.setPixelSize(fontPixels);
    button->setFont(font);
    return button;
}

QPushButton* MakeBitBtn(QWidget* parent, const char* name, QRect rect, const Glyph& glyph) {
    auto* button = Place<QPushButton>(parent, name, rect);
    button->setIcon(glyph.icon);
    button->setIconSize(glyph.size);
    return button;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect rect, QRgb field, QRgb text, const QFont& font) {
    auto* edit = Place<QLineEdit>(parent, name, rect);
    // Starting from the field's own palette keeps its other colours, such as the selection's. The
    // colours passed in have no alpha byte, as in 0xC0C0C0; fromRgb ignores alpha and makes them
    // opaque.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, QColor::fromRgb(field));
    palette.setColor(QPalette::Text, QColor::fromRgb(text));
    edit->setPalette(palette);
    edit->setFont(font);
    return edit;
}

QLabel* MakeLabel(QWidget* parent, const char* name, QRect rect, const QString& caption) {
    auto* label = Place<QLabel>(parent, name, rect);
    label->setText(caption);
    return label;
}

QFrame* MakePanel(QWidget* parent, const char* name, QRect rect, const QString& caption) {
    // Repeats Place's steps by hand because the constructor takes a caption as well as a parent.
    auto* panel = new CaptionPanel(parent, caption);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(rect);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return panel;
}

QFrame* MakeBevel(QWidget* parent, const char* name, QRect rect) {
    auto* bevel = Place<QFrame>(parent, name, rect);
    bevel->setFrameStyle(QFrame::Box | QFrame::Raised);
    return bevel;
}

QScrollBar* MakeFrequencyBar(QWidget* parent, const char* name, QRect rect) {
    auto* bar = Place<QScrollBar>(parent, name, rect);
    bar->setOrientation(Qt::Horizontal);
    // A new bar stands at 0, so setting the range also moves it to the minimum if that is higher.
    bar->setRange(engine::MinimumFrequency, engine::MaximumFrequency);
    bar->setSingleStep(engine::FrequencyArrowStep);
    bar->setPageStep(engine::FrequencyPageStep);
    // Qt inverts the keys of horizontal bars by default; Right should raise the frequency.
    bar->setInvertedControls(false);
    // Tab only: a click keeps the focus where it was, so the window looks as before to the mouse.
    bar->setFocusPolicy(Qt::TabFocus);
    ShowFocusRing(bar);
    return bar;
}

// Without auto-fill a child widget would not paint its Window colour. Children that set no Window
// colour of their own inherit this one.
void SetBackground(QWidget* widget, QRgb colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(colour));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace ui
