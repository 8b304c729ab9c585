#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QScrollBar>
#include <QString>
#include <QWidget>

#include "ui/colours.h"
#include "ui/glyphs.h"

namespace ui {

// Creates a child of `parent` with the designer's name at its designed place.
template <class Widget>
Widget* Place(QWidget* parent, const char* name, QRect rect) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(rect);
    return widget;
}

QPushButton* MakeButton(QWidget* parent, const char* name, QRect rect, const QString& caption, int fontPixels);
// A button showing a picture at its own size.
QPushButton* MakeBitBtn(QWidget* parent, const char* name, QRect rect, const Glyph& glyph);
QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect rect, QRgb field, QRgb text, const QFont& font);
QLabel* MakeLabel(QWidget* parent, const char* name, QRect rect, const QString& caption);
// A raised panel; its caption, if any, is painted centred behind whatever it holds. Being
// paint only, the caption is not read out by a screen reader.
QFrame* MakePanel(QWidget* parent, const char* name, QRect rect, const QString& caption);
QFrame* MakeBevel(QWidget* parent, const char* name, QRect rect);
// Reached with Tab; Left and Right step it by 1, PageUp and PageDown by 10, Home and End go to the ends.
QScrollBar* MakeFrequencyBar(QWidget* parent, const char* name, QRect rect);

void SetBackground(QWidget* widget, QRgb colour);

}  // namespace ui
