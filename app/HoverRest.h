#pragma once

#include <QObject>
#include <QTimer>

#include "app/HeadlineSummary.h"

// When the pointer rests on a headline: told which label is under the
// pointer (-1 for none) whenever that changes, it says when one has been
// under it for a while, and when the pointer has left that one.
class HoverRest : public QObject {
    Q_OBJECT
public:
    explicit HoverRest(QObject* parent = nullptr, int restMs = headlinesummary::kRestMs);

    // The label under the pointer is now `index`, or none (-1).
    void pointedAt(int index);
    int restingOn() const { return m_shown; }

signals:
    // The pointer rested on label `index`.
    void rested(int index);
    // It left the label it rested on.
    void left();

private:
    QTimer m_timer;
    int m_pointed = -1;
    int m_shown = -1;  // the label rested on, until the pointer leaves it
};
