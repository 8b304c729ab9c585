#pragma once

#include <QProxyStyle>

namespace ui {

// The application's style with a radio button's caption nearer its circle, so that MODE's
// "MONORAL" fits its designed 81 pixels in the package's font, IPA P Gothic at 12 pixels, with
// a column to spare; the buttons themselves stay where and as large as they were designed.
class RadioStyle final : public QProxyStyle {
public:
    RadioStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
};

}  // namespace ui
