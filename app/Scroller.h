#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

#include "app/ScrollTimer.h"
#include "settings/MotionChoice.h"

class HeadlineChain;
class Settings;

// The motion of the chain: ticks of 10 ms at the speed of the settings file,
// read at every tick, run by a ScrollTimer that sleeps through the ticks that
// show nothing; or, in the page motion, a strip-width at a time every few
// seconds. It stands still while the user has paused it from the menu and,
// with [Load] "pause" on, while the pointer is over it. The wheel steps it by
// one headline and changes its speed.
class Scroller : public QObject {
    Q_OBJECT
public:
    // `stripPixels`: the width of the strip the chain runs through.
    Scroller(HeadlineChain& chain, const Settings& settings, std::function<int()> stripPixels,
             QObject* parent = nullptr);

    // Reads the motion and the pause of the settings file and sets off.
    // `desktopWantsReducedMotion` is asked when the file does not choose the motion.
    void start(const std::function<bool()>& desktopWantsReducedMotion);
    ScrollTimer& timer() { return m_timer; }
    Motion motion() const { return m_motion; }
    // Whether the timer of the motion runs: the scroll's or the pages'.
    bool isRunning() const { return m_timer.isActive() || m_pageTimer.isActive(); }

    // `count` ticks at once, exactly as `count` single ticks.
    void ticks(int count);
    // The chain was built anew: the ticks the old one still owed could not
    // have shown, and it is gone. A chain that stands (paused, or shown a
    // page at a time) starts at the strip's left edge instead of coming in.
    void chainRebuilt();
    // The strip took another width, and with it which labels are in view.
    void stripWidthChanged() { m_timer.expectChange(); }
    // The pointer came onto the chain (true) or left it.
    void followPointer(bool overChain);

    // Paused by the user until paused(false); kept in the settings file.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    // Shows the next page at once (the page motion's timer does so).
    void turnPage();
    // Steps the chain `steps` headlines forward (to the left), or back when negative.
    void stepHeadlines(int steps);
    // Moves the speed `steps` knob steps faster, or slower when negative, as
    // the settings window's buttons do.
    void changeSpeed(int steps);

signals:
    void pausedChanged(bool paused);

private:
    std::optional<int> ticksUntilStripChanges() const;
    float stripWidthTwips() const;
    bool standsStill() const { return m_paused || m_pausedUnderPointer; }
    // Runs or stops the timer of the motion as the pauses say.
    void followPauses();
    void moveStanding();

    HeadlineChain& m_chain;
    const Settings& m_settings;
    std::function<int()> m_stripPixels;
    ScrollTimer m_timer;
    QTimer m_pageTimer;
    Motion m_motion = Motion::Scroll;
    bool m_started = false;
    bool m_paused = false;
    bool m_pausedUnderPointer = false;
};
