/*
 * Paints the splash pictures in code: both public functions hand their message to one routine,
 * which fills an image with a gradient and writes the title and the message over it. Nothing is
 * cached, so each call paints afresh, and drawing text needs a QGuiApplication to exist.
 */
#include "update/gui/SplashPictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace splashpictures {
namespace {

QImage picture(const QString& message) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient gradient(0, 0, 0, kHeight);
    gradient.setColorAt(0.0, QColor(0x3a, 0x8d, 0xde));
    gradient.setColorAt(1.0, QColor(0x0b, 0x2f, 0x6b));
    // A new QImage has uninitialised pixels, so this fill must cover the whole image before any
    // text is drawn.
    painter.fillRect(image.rect(), gradient);

    painter.setPen(Qt::white);
    QFont title(QStringLiteral("Calibri"));
    title.setPixelSize(26);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(16, 14, kWidth - 32, 40), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Feedlark"));

    QFont text(QStringLiteral("Calibri"));
    text.setPixelSize(15);
    painter.setFont(text);
    // The message wraps at 300 - 32 = 268 pixels and has the rows from 60 to 138, which leaves 12
    // free at the bottom.
    painter.drawText(QRect(16, 60, kWidth - 32, kHeight - 72),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, message);
    return image;
}

}  // namespace

QImage newInstallation() {
    return picture(QStringLiteral(
        "Please wait while the installer downloads and starts a new installation file."));
}

QImage programUpdate() {
    return picture(
        QStringLiteral("Please wait while the installer downloads and installs updates."));
}

}  // namespace splashpictures
