#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// A thread of its own that sleeps until the time it is given and then runs a
// function holding the event loop lock (see EventLoopLock.h), so that the
// function may use what the GUI thread owns. Needs the lock installed.
class WakeThread {
public:
    using Clock = std::chrono::steady_clock;

    explicit WakeThread(std::function<void()> wake);
    // On the GUI thread: waits for the thread to end.
    ~WakeThread();
    WakeThread(const WakeThread&) = delete;
    WakeThread& operator=(const WakeThread&) = delete;

    // Runs the function once at `time`, instead of any time given before.
    void wakeAt(Clock::time_point time);
    // Runs it no more until the next wakeAt().
    void cancel();

private:
    void run();

    std::function<void()> m_wake;
    std::mutex m_mutex;  // guards the members below
    std::condition_variable m_changed;
    std::optional<Clock::time_point> m_due;
    // Counts the calls of wakeAt() and cancel(): a wake-up that was due when
    // one of them came after it is dropped.
    std::uint64_t m_plans = 0;
    bool m_quit = false;
    std::thread m_thread;  // last: it starts once the rest is made
};
