#pragma once

#include <QWidget>

#include "app/HeadlineChain.h"

class QLabel;

// The summary of a headline, shown while the pointer rests on it: its
// caption, its source's name and age, and the start of its description. A
// small window of its own above the strip, which takes no focus and appears
// in no task list.
class SummaryWindow : public QWidget {
    Q_OBJECT
public:
    explicit SummaryWindow(QWidget* parent = nullptr);

    // Shows `label` with its bottom edge on `stripTop` (global pixels) and
    // its left edge at `labelLeft`, inside `screen`.
    void showFor(const HeadlineChain::Label& label, int labelLeft, int stripTop,
                 const QRect& screen);

private:
    QLabel* m_caption;
    QLabel* m_source;
    QLabel* m_description;
};
