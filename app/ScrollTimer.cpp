#include "app/ScrollTimer.h"

#include <algorithm>

#include "platform/EventLoopLock.h"
#include "platform/WakeThread.h"

namespace {

constexpr qint64 kIntervalNs = std::chrono::nanoseconds(ScrollTimer::kInterval).count();

}  // namespace

ScrollTimer::ScrollTimer(std::function<std::optional<int>(Thread)> ticksUntilChange,
                         std::function<void(int, Thread)> runTicks, QObject* parent)
    : QObject(parent),
      m_ticksUntilChange(std::move(ticksUntilChange)),
      m_runTicks(std::move(runTicks)) {
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, [this] { wake(Thread::Gui); });
}

ScrollTimer::~ScrollTimer() = default;

qint64 ScrollTimer::nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               WakeThread::Clock::now().time_since_epoch())
        .count();
}

void ScrollTimer::start() {
    m_active = true;
    m_waitsForGuiThread = false;
    m_lastTickNs = nowNs();
    m_plannedTicks = 1;
    armForPlannedTicks(false);
}

void ScrollTimer::stop() {
    m_active = false;
    m_waitsForGuiThread = false;
    m_plannedTicks = 0;
    disarm();
}

void ScrollTimer::expectChange() {
    // A step handed to the GUI thread asks again when it is done.
    if (!m_active || m_waitsForGuiThread)
        return;
    if (m_plannedTicks == 0) {
        // It stood still: nothing was due, and the next tick is one interval away.
        m_lastTickNs = nowNs();
    } else {
        runDueTicks(Thread::Gui);
    }
    m_plannedTicks = 1;
    armForPlannedTicks(false);
}

void ScrollTimer::wakeOnOwnThread() {
    if (m_thread || !eventlooplock::installed())
        return;
    m_wake.stop();
    m_thread = std::make_unique<WakeThread>([this] { wake(Thread::Own); });
    if (m_active && !m_waitsForGuiThread && m_plannedTicks > 0)
        armForPlannedTicks(false);
}

void ScrollTimer::handToGuiThread(std::function<void()> step) {
    m_waitsForGuiThread = true;
    QMetaObject::invokeMethod(
        this,
        [this, step = std::move(step)] {
            step();
            m_waitsForGuiThread = false;
            expectChange();
        },
        Qt::QueuedConnection);
}

void ScrollTimer::wake(Thread thread) {
    ++m_wakeUps;
    runDueTicks(thread);
    if (!m_active || m_waitsForGuiThread)
        return;  // stopped by the ticks, or handed on
    if (m_plannedTicks > 0)
        armForPlannedTicks(true);  // woke before its time
    else
        plan(true, thread);
}

void ScrollTimer::runDueTicks(Thread thread) {
    const qint64 now = nowNs();
    const qint64 elapsedTicks = (now - m_lastTickNs) / kIntervalNs;
    const int due = int(std::min<qint64>(elapsedTicks, m_plannedTicks));
    if (due == 0)
        return;
    if (elapsedTicks > m_plannedTicks)
        m_lastTickNs = now;  // late: the time beyond the plan is lost
    else
        m_lastTickNs += due * kIntervalNs;
    m_plannedTicks -= due;
    m_runTicks(due, thread);
}

void ScrollTimer::plan(bool justFired, Thread thread) {
    const std::optional<int> ticks = m_ticksUntilChange(thread);
    if (!ticks) {
        m_plannedTicks = 0;  // stands still until expectChange()
        disarm();
        return;
    }
    m_plannedTicks = std::max(*ticks, 1);
    armForPlannedTicks(justFired);
}

void ScrollTimer::armForPlannedTicks(bool justFired) {
    const qint64 dueNs = m_lastTickNs + m_plannedTicks * kIntervalNs;
    if (m_thread) {
        m_thread->wakeAt(WakeThread::Clock::time_point(std::chrono::nanoseconds(dueNs)));
        return;
    }
    // Whole milliseconds, rounded up, so that the planned ticks are due when it wakes.
    const qint64 waitMs = std::max<qint64>(0, (dueNs - nowNs() + 999'999) / 1'000'000);
    // A timer that has just fired comes again one interval after the time it
    // was due. While the wait stays the same, as it does at a steady speed, it
    // runs on: stopping and starting it would cost more than the ticks.
    if (justFired && m_wake.isActive() && m_wake.interval() == waitMs)
        return;
    m_wake.start(std::chrono::milliseconds(waitMs));
}

void ScrollTimer::disarm() {
    if (m_thread)
        m_thread->cancel();
    else
        m_wake.stop();
}
