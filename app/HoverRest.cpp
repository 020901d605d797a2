/*
 * A single-shot timer, started afresh when the pointer reaches another label, decides when it has
 * rested; left() follows only a label that was reported.
 */
#include "app/HoverRest.h"

HoverRest::HoverRest(QObject* parent, int restMs) : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(restMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_shown = m_pointed;
        emit rested(m_shown);
    });
}

void HoverRest::pointedAt(int index) {
    // Repeated reports of one label must not restart the wait.
    if (index == m_pointed)
        return;
    m_pointed = index;
    if (m_shown >= 0) {
        m_shown = -1;
        emit left();
    }
    if (index >= 0)
        m_timer.start();
    else
        m_timer.stop();
}
