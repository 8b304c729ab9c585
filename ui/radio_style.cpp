#include "ui/radio_style.h"

#include <QApplication>
#include <QStyleFactory>

namespace ui {
namespace {

// Between a radio button's circle and its caption: Qt's styles leave 6.
constexpr int CaptionSpacing = 4;  // pixels

}  // namespace

// A style of the application's kind of its own, which the proxy owns.
RadioStyle::RadioStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

int RadioStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    if (metric == PM_RadioButtonLabelSpacing) return CaptionSpacing;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

}  // namespace ui
