/*
 * Shows an icon centred in a fixed square widget with a tip; iconPlace() does the centring for its
 * own painting and for LayerStrip's.
 */
#include "app/gui/StripButton.h"

#include <QPainter>

StripButton::StripButton(const QIcon& icon, const QString& tip, int size, QWidget* parent)
    : QWidget(parent), m_icon(icon) {
    setToolTip(tip);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(size, size);
    // Moves over it go on to the ticker, which follows the pointer.
    setMouseTracking(true);
}

// A 20-pixel button puts the 16-pixel icon 2 pixels in.
QRect StripButton::iconPlace(const QRect& place) {
    const QSize icon = iconSize();
    return QRect(place.topLeft() + QPoint((place.width() - icon.width()) / 2,
                                          (place.height() - icon.height()) / 2),
                 icon);
}

void StripButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_icon.paint(&painter, iconPlace(rect()));
}
