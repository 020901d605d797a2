#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

// The scroll timer. In effect it ticks every 10 ms, but it wakes only when a
// tick can change what the strip shows, and then runs every tick that was due
// since the last one, at once. A wake-up that comes late is not made up: only
// the ticks planned up to it run, as a late tick of a 10 ms timer is lost.
class ScrollTimer : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kInterval{10};

    // `ticksUntilChange`: how many ticks may pass before one of them can
    // change the screen, or nullopt when none can at the present speed.
    // `runTicks`: runs that many ticks.
    ScrollTimer(std::function<std::optional<int>()> ticksUntilChange,
                std::function<void(int)> runTicks, QObject* parent = nullptr);

    // Starts over: the first tick comes one interval from now.
    void start();
    void stop();
    bool isActive() const { return m_active; }

    // Something the plan rests on is about to change (the speed, which labels
    // are in view): the ticks due so far run now, with what they saw, and the
    // next tick comes at its time, within one interval.
    void expectChange();

    // How often it has woken up since it was made.
    quint64 wakeUps() const { return m_wakeUps; }

private:
    void wake();
    void runDueTicks();
    void plan();
    // `justFired`: called from the wake-up, while the timer still runs.
    void armForPlannedTicks(bool justFired);
    static qint64 nowNs();

    std::function<std::optional<int>()> m_ticksUntilChange;
    std::function<void(int)> m_runTicks;
    QTimer m_wake;
    qint64 m_lastTickNs = 0;  // when the last tick that ran was due
    int m_plannedTicks = 0;   // ticks from then to the next wake-up; 0: none planned
    bool m_active = false;
    quint64 m_wakeUps = 0;
};
