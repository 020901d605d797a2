/*
 * Paints the picture anew on each call, from back to front: a sky gradient, a bird in translucent
 * white, then seven rounded bars. Each layer paints over the one before, so the order of the
 * drawing steps matters.
 */
#include "about/AboutPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace aboutpicture {
namespace {

// A lark in flight, seen from below, in a 40 x 24 box.
QPainterPath lark() {
    QPainterPath bird;
    bird.moveTo(0, 10);
    bird.cubicTo(10, 2, 16, 4, 20, 12);
    bird.cubicTo(24, 4, 30, 2, 40, 10);
    bird.cubicTo(30, 8, 25, 12, 22, 18);
    bird.lineTo(24, 24);
    bird.lineTo(20, 21);
    bird.lineTo(16, 24);
    bird.lineTo(18, 18);
    bird.cubicTo(15, 12, 10, 8, 0, 10);
    return bird;
}

}  // namespace

QPixmap draw() {
    QPixmap picture(kWidth, kHeight);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0, QColor(0x0E, 0x3A, 0x66));
    sky.setColorAt(0.6, QColor(0x24, 0x8A, 0xC8));
    sky.setColorAt(1, QColor(0xBF, 0xE3, 0xF7));
    // A new QPixmap starts with undefined pixels, so this fill has to cover the whole picture.
    painter.fillRect(picture.rect(), sky);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 210));
    // Keeps the shift to (30, 70) from moving the bars as well.
    painter.save();
    painter.translate(30, 70);
    painter.drawPath(lark());
    painter.restore();

    // Headline bars of different lengths, as if running through the strip.
    const int lengths[] = {62, 38, 80, 50, 70, 30, 56};
    int top = 150;
    for (std::size_t i = 0; i < std::size(lengths); ++i) {
        painter.setBrush(i % 3 == 1 ? QColor(0xFF, 0xD5, 0x4F) : QColor(255, 255, 255, 200));
        // The remainder staggers the left ends: bars 0, 1 and 2 start at 10, 27 and 21. Bar 2
        // would end at 101 and is cut at the picture's edge.
        painter.drawRoundedRect(QRectF(10 + (i * 17) % 23, top, lengths[i], 6), 3, 3);
        top += 18;
    }
    return picture;
}

}  // namespace aboutpicture
