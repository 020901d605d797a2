/*
 * Makes a label act as a link: a pointer move underlines its text, and releasing the left button
 * inside it emits clicked().
 */
#include "about/WebLink.h"

#include <QMouseEvent>

WebLink::WebLink(const QString& address, QWidget* parent) : QLabel(address, parent) {
    // Without tracking, Qt sends move events only while a button is held, so hovering would not
    // underline.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
}

void WebLink::mouseMoveEvent(QMouseEvent* event) {
    if (!font().underline()) {
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
    }
    QLabel::mouseMoveEvent(event);
}

void WebLink::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}
