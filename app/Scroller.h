#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "app/ScrollTimer.h"

class HeadlineChain;
class Settings;

// The scroll of the chain: ticks of 10 ms at the speed of the settings file,
// read at every tick, run by a ScrollTimer that sleeps through the ticks that
// show nothing; and, with [Load] "pause" on, the chain standing still while
// the pointer is over it.
class Scroller : public QObject {
    Q_OBJECT
public:
    // `stripPixels`: the width of the strip the chain runs through.
    Scroller(HeadlineChain& chain, const Settings& settings, std::function<int()> stripPixels,
             QObject* parent = nullptr);

    void start() { m_timer.start(); }
    ScrollTimer& timer() { return m_timer; }

    // `count` ticks at once, exactly as `count` single ticks.
    void ticks(int count);
    // The chain was built anew: the ticks the old one still owed could not
    // have shown, and it is gone.
    void chainRebuilt();
    // The strip took another width, and with it which labels are in view.
    void stripWidthChanged() { m_timer.expectChange(); }
    // The pointer came onto the chain (true) or left it.
    void followPointer(bool overChain);

private:
    std::optional<int> ticksUntilStripChanges() const;
    float stripWidthTwips() const;

    HeadlineChain& m_chain;
    const Settings& m_settings;
    std::function<int()> m_stripPixels;
    ScrollTimer m_timer;
    bool m_pausedUnderPointer = false;
};
