#include "app/ScrollTimer.h"

#include <algorithm>

namespace {

constexpr qint64 kIntervalNs = std::chrono::nanoseconds(ScrollTimer::kInterval).count();

}  // namespace

ScrollTimer::ScrollTimer(std::function<std::optional<int>()> ticksUntilChange,
                         std::function<void(int)> runTicks, QObject* parent)
    : QObject(parent),
      m_ticksUntilChange(std::move(ticksUntilChange)),
      m_runTicks(std::move(runTicks)) {
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, &ScrollTimer::wake);
}

qint64 ScrollTimer::nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ScrollTimer::start() {
    m_active = true;
    m_lastTickNs = nowNs();
    m_plannedTicks = 1;
    armForPlannedTicks(false);
}

void ScrollTimer::stop() {
    m_active = false;
    m_plannedTicks = 0;
    m_wake.stop();
}

void ScrollTimer::expectChange() {
    if (!m_active)
        return;
    if (m_plannedTicks == 0) {
        // It stood still: nothing was due, and the next tick is one interval away.
        m_lastTickNs = nowNs();
    } else {
        runDueTicks();
    }
    m_plannedTicks = 1;
    armForPlannedTicks(false);
}

void ScrollTimer::wake() {
    ++m_wakeUps;
    runDueTicks();
    if (!m_active)
        return;  // stopped by the ticks
    if (m_plannedTicks > 0)
        armForPlannedTicks(true);  // woke before its time
    else
        plan();
}

void ScrollTimer::runDueTicks() {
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
    m_runTicks(due);
}

void ScrollTimer::plan() {
    const std::optional<int> ticks = m_ticksUntilChange();
    if (!ticks) {
        m_plannedTicks = 0;  // stands still until expectChange()
        m_wake.stop();
        return;
    }
    m_plannedTicks = std::max(*ticks, 1);
    armForPlannedTicks(true);
}

void ScrollTimer::armForPlannedTicks(bool justFired) {
    const qint64 dueNs = m_lastTickNs + m_plannedTicks * kIntervalNs;
    // Whole milliseconds, rounded up, so that the planned ticks are due when it wakes.
    const qint64 waitMs = std::max<qint64>(0, (dueNs - nowNs() + 999'999) / 1'000'000);
    // A timer that has just fired comes again one interval after the time it
    // was due. While the wait stays the same, as it does at a steady speed, it
    // runs on: stopping and starting it would cost more than the ticks.
    if (justFired && m_wake.isActive() && m_wake.interval() == waitMs)
        return;
    m_wake.start(std::chrono::milliseconds(waitMs));
}
