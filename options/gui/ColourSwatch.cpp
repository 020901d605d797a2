/*
 * Paints a stored colour inside a sunken frame and reports a left click. The value is turned into
 * a drawable colour at paint time, so what was set can be read back unchanged.
 */
#include "options/gui/ColourSwatch.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/ColourValue.h"

ColourSwatch::ColourSwatch(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setCursor(Qt::PointingHandCursor);
}

void ColourSwatch::setValue(std::int32_t value) {
    m_value = value;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(contentsRect(), colourvalue::toColor(m_value));
    // Ended first because the base class opens its own painter on this widget to draw the frame.
    painter.end();
    QFrame::paintEvent(event);
}

void ColourSwatch::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
