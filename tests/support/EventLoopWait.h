#pragma once

// Waiting as the program waits: asleep in the event loop. QTest::qWait and
// qWaitFor look for events and sleep beside the loop, never in it, so the
// scroll's own thread, which runs only while the loop sleeps, would not run.

#include <QEventLoop>
#include <QTimer>
#include <functional>

// Runs the event loop until `done` holds (looked at every few milliseconds)
// or `timeoutMs` has passed; gives `done()`.
inline bool waitInEventLoop(const std::function<bool()>& done, int timeoutMs = 5000) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    look.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

inline void sleepInEventLoop(int ms) {
    waitInEventLoop([] { return false; }, ms);
}
