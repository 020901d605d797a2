#include "platform/EventLoopLock.h"

#include <glib.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace eventlooplock {
namespace {

std::atomic<bool> g_installed = false;
GPollFunc g_poll = nullptr;  // the poll the loop used before
std::thread::id g_guiThread;
std::atomic<int> g_waiting = 0;              // other threads waiting for the lock
std::atomic<std::uint64_t> g_handovers = 0;  // times another thread took it

std::mutex& mutex() {
    // Never destroyed: a thread may still wait for it while the program ends.
    static auto* lock = new std::mutex;
    return *lock;
}

// GLib waits for events only here: every dispatch, of Qt's events and of
// GLib's own sources, runs outside it.
gint pollReleasingTheLock(GPollFD* descriptors, guint count, gint timeout) {
    // Another thread running the loop for a while does not hold the lock.
    if (std::this_thread::get_id() != g_guiThread)
        return g_poll(descriptors, count, timeout);
    // A look, not a wait, keeps the lock, unless another thread waits for it:
    // a loop kept busy, as by a fast download, would keep it for as long.
    if (timeout == 0 && g_waiting == 0)
        return g_poll(descriptors, count, timeout);
    const std::uint64_t handovers = g_handovers;
    mutex().unlock();
    // The mutex is not fair: without waiting here this thread would take it
    // straight back.
    if (g_waiting > 0)
        g_handovers.wait(handovers);
    const gint result = g_poll(descriptors, count, timeout);
    mutex().lock();
    return result;
}

}  // namespace

bool install() {
    if (g_installed)
        return true;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!qApp || QThread::currentThread() != qApp->thread() || !dispatcher ||
        !dispatcher->inherits("QEventDispatcherGlib"))
        return false;
    GMainContext* context = g_main_context_default();
    g_guiThread = std::this_thread::get_id();
    mutex().lock();
    g_poll = g_main_context_get_poll_func(context);
    g_main_context_set_poll_func(context, pollReleasingTheLock);
    g_installed = true;
    return true;
}

bool installed() {
    return g_installed;
}

Held::Held() {
    ++g_waiting;
    mutex().lock();
    --g_waiting;
    ++g_handovers;
    g_handovers.notify_all();
}

Held::~Held() {
    mutex().unlock();
}

Released::Released() : m_released(g_installed) {
    if (m_released)
        mutex().unlock();
}

Released::~Released() {
    if (m_released)
        mutex().lock();
}

}  // namespace eventlooplock
