/*
 * Runs the drawing function again for each request instead of scaling a stored image. Painting
 * goes through pixmap(), so both routes give the same picture; mode and state do not alter it.
 */
#include "ui/vector_icon.h"

#include <QIconEngine>
#include <QPixmap>

namespace ui {
namespace {

class VectorIconEngine final : public QIconEngine {
public:
    VectorIconEngine(QSize logicalSize, QColor ground, DrawPicture draw)
        : logicalSize_(logicalSize), ground_(ground), draw_(std::move(draw)) {}

    // `size` is in device pixels: the icon asks for the logical size times the ratio.
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        QPixmap pixmap(size);
        pixmap.fill(ground_);
        QPainter painter(&pixmap);
        if (size != logicalSize_) {
            // A 16 by 16 picture asked for at 32 by 32 is scaled by 2, so the drawing keeps its
            // logical coordinates. Each axis has its own factor, so other proportions stretch it.
            painter.scale(qreal(size.width()) / logicalSize_.width(), qreal(size.height()) / logicalSize_.height());
        }
        draw_(painter);
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device()->devicePixelRatioF();
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        // At ratio 2, a 16 by 16 rectangle gets a 32 by 32 pixmap; the ratio makes it cover 16 by
        // 16 again.
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), drawn);
    }

    QIconEngine* clone() const override { return new VectorIconEngine(*this); }

private:
    QSize logicalSize_;
    QColor ground_;
    DrawPicture draw_;
};

}  // namespace

QIcon VectorIcon(QSize logicalSize, QColor ground, DrawPicture draw) {
    // The QIcon takes ownership of the engine.
    return QIcon(new VectorIconEngine(logicalSize, ground, std::move(draw)));
}

}  // namespace ui
