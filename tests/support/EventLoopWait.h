#pragma once

// Waiting as the program waits: asleep in the event loop. QTest::qWait and
// qWaitFor sleep beside the loop, holding the event loop lock, and only look
// for events in between, so the scroll's own thread, which runs while the
// loop sleeps, would run late and seldom.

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
