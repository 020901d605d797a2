#pragma once

#include <QPoint>

// Turns of the wheel, as Qt reports them in eighths of a degree, counted in
// whole notches of 15 degrees. A touchpad or a fine wheel reports fractions
// of a notch; they add up until a whole one is turned, and a turn the other
// way starts the count afresh.
class WheelNotches {
public:
    static constexpr int kNotch = 120;

    // The whole notches that `angleDelta` completes: positive turned towards
    // the user (down, or to the right on a tilting wheel), negative away.
    int add(QPoint angleDelta) {
        const int delta = angleDelta.y() != 0 ? -angleDelta.y() : -angleDelta.x();
        if ((delta > 0 && m_rest < 0) || (delta < 0 && m_rest > 0))
            m_rest = 0;
        m_rest += delta;
        const int notches = m_rest / kNotch;
        m_rest -= notches * kNotch;
        return notches;
    }

private:
    int m_rest = 0;
};
