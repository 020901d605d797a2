/*
 * Each public function hands a painting lambda to one shared helper, which runs it once per pixel
 * density and collects the results in a QIcon. The lambdas work in a 16 by 16 grid and need not
 * know the density.
 */
#include "app/gui/ButtonIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace buttonicons {
namespace {

constexpr int kSize = 16;

template <typename Draw>
QIcon drawn(Draw draw) {
    QIcon icon;
    // Scale 2 gives a 32 by 32 pixmap in which one grid unit covers two pixels.
    for (int scale : {1, 2}) {
        QPixmap pixmap(kSize * scale, kSize * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        draw(painter);
        painter.end();
        // Set only after painting: a painter opened on a pixmap with ratio 2 would already scale
        // by 2, doubling the scale above.
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

QIcon exitIcon() {
    return drawn([](QPainter& painter) {
        painter.setBrush(QColor(0xC0, 0x39, 0x2B));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(5, 5), QPointF(11, 11));
        painter.drawLine(QPointF(11, 5), QPointF(5, 11));
    });
}

QIcon optionsIcon() {
    return drawn([](QPainter& painter) {
        painter.setBrush(QColor(0x2C, 0x3E, 0x50));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
        painter.setBrush(Qt::white);
        // Bars start at 4.5, 7.5 and 10.5, leaving gaps as high as the bars.
        for (int row = 0; row < 3; ++row)
            painter.drawRect(QRectF(4, 4.5 + row * 3, 8, 1.5));
    });
}

QIcon windowIcon() {
    return drawn([](QPainter& painter) {
        painter.setBrush(QColor(0x24, 0x8A, 0xC8));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(0, 3, 16, 10), 2, 2);
        painter.setBrush(Qt::white);
        QPainterPath arrow;
        arrow.moveTo(3, 8);
        arrow.lineTo(8, 5);
        arrow.lineTo(8, 11);
        arrow.closeSubpath();
        painter.drawPath(arrow);
        painter.drawRect(QRectF(9, 7, 5, 2));
    });
}

}  // namespace buttonicons
