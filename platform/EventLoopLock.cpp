#include "platform/EventLoopLock.h"

#include <glib.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <thread>

namespace eventlooplock {
namespace {

std::atomic<bool> g_installed = false;
GPollFunc g_poll = nullptr;  // the poll the loop used before
std::thread::id g_guiThread;

// GLib waits for events only here: every dispatch, of Qt's events and of
// GLib's own sources, runs outside it.
gint pollReleasingTheLock(GPollFD* descriptors, guint count, gint timeout) {
    // A look, not a wait; or another thread running the loop for a while,
    // which does not hold the lock.
    if (timeout == 0 || std::this_thread::get_id() != g_guiThread)
        return g_poll(descriptors, count, timeout);
    mutex().unlock();
    const gint result = g_poll(descriptors, count, timeout);
    mutex().lock();
    return result;
}

}  // namespace

std::mutex& mutex() {
    // Never destroyed: a thread may still wait for it while the program ends.
    static auto* lock = new std::mutex;
    return *lock;
}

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

Released::Released() : m_released(g_installed) {
    if (m_released)
        mutex().unlock();
}

Released::~Released() {
    if (m_released)
        mutex().lock();
}

}  // namespace eventlooplock
