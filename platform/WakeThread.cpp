/*
 * The thread's loop sleeps on m_changed until the planned time, then calls the function with the
 * event loop lock held. wakeAt() and cancel() change the plan under m_mutex and notify, so the
 * loop looks at it afresh.
 */
#include "platform/WakeThread.h"

#include "platform/EventLoopLock.h"

WakeThread::WakeThread(std::function<void()> wake)
    : m_wake(std::move(wake)), m_thread([this] { run(); }) {}

WakeThread::~WakeThread() {
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_one();
    // The thread may be waiting for the event loop lock, which we hold.
    const eventlooplock::Released released;
    m_thread.join();
}

void WakeThread::wakeAt(Clock::time_point time) {
    {
        const std::lock_guard lock(m_mutex);
        m_due = time;
        ++m_plans;
    }
    m_changed.notify_one();
}

void WakeThread::cancel() {
    {
        const std::lock_guard lock(m_mutex);
        m_due.reset();
        ++m_plans;
    }
    m_changed.notify_one();
}

void WakeThread::run() {
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (!m_due) {
            m_changed.wait(lock);
            continue;
        }
        if (Clock::now() < *m_due) {
            m_changed.wait_until(lock, *m_due);
            continue;
        }
        m_due.reset();
        const std::uint64_t plan = m_plans;
        // Released before taking the event loop lock: a thread holding that lock may be waiting
        // for m_mutex in wakeAt().
        lock.unlock();
        {
            const eventlooplock::Held eventLoop;
            bool stillDue = false;
            {
                const std::lock_guard again(m_mutex);
                // If cancel() comes during that wait, plan is 4 but m_plans 5: the wake-up is
                // dropped.
                stillDue = plan == m_plans && !m_quit;
            }
            if (stillDue)
                m_wake();
        }
        lock.lock();
    }
}
