/*
 * Paints a small task bar into a pixmap, back to front: the blue gradient over the whole area, a
 * light line along the top, then the start button and the quick-launch icons. The helpers share
 * one painter and leave their pen, brush and font set on it, so each sets what it needs before
 * drawing.
 */
#include "options/gui/TaskbarPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace taskbarpicture {
namespace {

void drawStartButton(QPainter& painter) {
    QLinearGradient green(0, 0, 0, kHeight);
    green.setColorAt(0, QColor(0x5C, 0xB8, 0x5C));
    green.setColorAt(1, QColor(0x2E, 0x7D, 0x32));
    QPainterPath button;
    button.addRoundedRect(QRectF(0, 1, 92, kHeight - 2), 11, 11);
    painter.fillPath(button, green);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // A white disc with a smaller green one on the same centre (17, 15), which leaves a ring.
    painter.drawEllipse(QRectF(10, 8, 14, 14));
    painter.setBrush(QColor(0x2E, 0x7D, 0x32));
    painter.drawEllipse(QRectF(14, 12, 6, 6));
    QFont font(QStringLiteral("Calibri"));
    font.setPixelSize(15);
    font.setBold(true);
    font.setItalic(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(30, 0, 60, kHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("start"));
}

void drawQuickLaunch(QPainter& painter) {
    painter.setPen(QColor(0x1B, 0x2A, 0x4A));
    // With antialiasing on, a line one pixel wide stays sharp only when centred on a pixel, hence
    // the half.
    painter.drawLine(QPointF(100.5, 5), QPointF(100.5, kHeight - 5));
    const QColor colours[] = {QColor(0x42, 0x8B, 0xCA), QColor(0xF0, 0xAD, 0x4E),
                              QColor(0xD9, 0x53, 0x4F), QColor(0xEE, 0xEE, 0xEE)};
    // Each icon is 16 wide with a gap of 6: the left edges are 108, 130, 152 and 174. The loop
    // ends with 196, which puts the closing line at 198.5.
    qreal left = 108;
    for (const QColor& colour : colours) {
        const QRectF box(left, 7, 16, 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(box, 3, 3);
        painter.setBrush(QColor(255, 255, 255, 150));
        painter.drawRect(QRectF(box.left() + 3, box.top() + 4, 10, 2));
        painter.drawRect(QRectF(box.left() + 3, box.top() + 8, 7, 2));
        left += 22;
    }
    painter.setPen(QColor(0x1B, 0x2A, 0x4A));
    painter.drawLine(QPointF(left + 2.5, 5), QPointF(left + 2.5, kHeight - 5));
}

}  // namespace

QPixmap draw() {
    // A new pixmap has undefined contents; the gradient below has to cover all of it.
    QPixmap picture(kWidth, kHeight);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bar(0, 0, 0, kHeight);
    bar.setColorAt(0, QColor(0x4A, 0x6F, 0xB5));
    bar.setColorAt(0.5, QColor(0x2F, 0x52, 0x9A));
    bar.setColorAt(1, QColor(0x24, 0x41, 0x80));
    painter.fillRect(picture.rect(), bar);
    painter.setPen(QColor(0x8F, 0xAE, 0xE0));
    painter.drawLine(0, 0, kWidth, 0);
    drawStartButton(painter);
    drawQuickLaunch(painter);
    return picture;
}

}  // namespace taskbarpicture
