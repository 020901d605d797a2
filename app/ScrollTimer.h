#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class WakeThread;

// The scroll timer. In effect it ticks every 10 ms, but it wakes only when a
// tick can change what the strip shows, and then runs every tick that was due
// since the last one, at once. A wake-up that comes late is not made up: only
// the ticks planned up to it run, as a late tick of a 10 ms timer is lost.
//
// It wakes through the event loop, or on a thread of its own (see
// wakeOnOwnThread()), which costs about half as much per wake-up.
class ScrollTimer : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kInterval{10};

    // Where the ticks run.
    enum class Thread { Gui, Own };

    // `ticksUntilChange`: how many ticks may pass before one of them can
    // change the screen, or nullopt when none can at the present speed.
    // `runTicks`: runs that many ticks; on the timer's own thread it may
    // leave some of the work to the GUI thread (see handToGuiThread()).
    ScrollTimer(std::function<std::optional<int>(Thread)> ticksUntilChange,
                std::function<void(int, Thread)> runTicks, QObject* parent = nullptr);
    ~ScrollTimer() override;

    // Starts over: the first tick comes one interval from now.
    void start();
    void stop();
    bool isActive() const { return m_active; }

    // Something the plan rests on is about to change (the speed, which labels
    // are in view): the ticks due so far run now, with what they saw, and the
    // next tick comes at its time, within one interval.
    void expectChange();

    // From now on wakes on a thread of its own, where the event loop lock is
    // installed (see EventLoopLock.h): the ticks then run there, between two
    // rounds of the GUI thread's event loop, and must use nothing that only
    // the GUI thread may use.
    void wakeOnOwnThread();
    bool wakesOnOwnThread() const { return m_thread != nullptr; }

    // For `runTicks` on the timer's own thread, for work that needs the GUI
    // thread: `step` runs there next, and the timer goes on after it.
    void handToGuiThread(std::function<void()> step);

    // How often it has woken up since it was made.
    quint64 wakeUps() const { return m_wakeUps; }

private:
    void wake(Thread thread);
    void runDueTicks(Thread thread);
    // `justFired`: called from the wake-up, while the timer still runs.
    void plan(bool justFired, Thread thread);
    void armForPlannedTicks(bool justFired);
    void disarm();
    static qint64 nowNs();

    std::function<std::optional<int>(Thread)> m_ticksUntilChange;
    std::function<void(int, Thread)> m_runTicks;
    QTimer m_wake;
    qint64 m_lastTickNs = 0;  // when the last tick that ran was due
    int m_plannedTicks = 0;   // ticks from then to the next wake-up; 0: none planned
    bool m_active = false;
    bool m_waitsForGuiThread = false;  // a step handed to the GUI thread comes first
    std::atomic<quint64> m_wakeUps = 0;
    std::unique_ptr<WakeThread> m_thread;  // last: it ends first
};
