// The scroll timer waking on a thread of its own: the ticks run there, but
// only while the GUI thread waits in its event loop (also a loop that is never
// idle), and work handed to the GUI thread runs before any further tick.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <thread>

#include "app/ScrollTimer.h"
#include "platform/EventLoopLock.h"
#include "tests/support/EventLoopWait.h"

namespace {

class OwnThreadTimer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(eventlooplock::installed());
        timer.wakeOnOwnThread();
        ASSERT_TRUE(timer.wakesOnOwnThread());
    }
    // Keeps the GUI thread busy, outside its event loop, for `ms`.
    void busyFor(int ms) {
        guiBusy = true;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
        }
        guiBusy = false;
    }

    const std::thread::id guiThread = std::this_thread::get_id();
    std::atomic<bool> guiBusy = false;
    std::atomic<int> ticks = 0;
    std::atomic<int> ticksWhileGuiBusy = 0;
    std::atomic<int> largestBatch = 0;
    std::atomic<int> ticksOnTheWrongThread = 0;
    std::optional<int> ticksUntilChange = 1;
    std::function<void(ScrollTimer&)> onTicks;
    ScrollTimer timer{[this](ScrollTimer::Thread) { return ticksUntilChange; },
                      [this](int count, ScrollTimer::Thread thread) {
                          ticks += count;
                          largestBatch = std::max(largestBatch.load(), count);
                          ticksWhileGuiBusy += guiBusy ? count : 0;
                          ticksOnTheWrongThread += (std::this_thread::get_id() == guiThread) !=
                                                   (thread == ScrollTimer::Thread::Gui);
                          if (onTicks)
                              onTicks(timer);
                      }};
};

TEST_F(OwnThreadTimer, TicksOnlyWhileTheGuiThreadSleeps) {
    timer.start();
    ASSERT_TRUE(waitInEventLoop([&] { return ticks >= 5; }));
    busyFor(100);
    EXPECT_EQ(ticksWhileGuiBusy, 0);
    const int afterBusy = ticks;
    EXPECT_TRUE(waitInEventLoop([&] { return ticks > afterBusy; }));
    EXPECT_EQ(largestBatch, 1) << "the ticks due while the GUI thread was busy were made up";
    EXPECT_EQ(ticksOnTheWrongThread, 0) << "a tick said to run on one thread ran on the other";

    timer.stop();
    const int stopped = ticks;
    sleepInEventLoop(50);
    EXPECT_EQ(ticks, stopped);
}

TEST_F(OwnThreadTimer, TicksWhileTheEventLoopIsKeptBusy) {
    // An event loop that never runs out of work, as during a fast download.
    QTimer work;
    QObject::connect(&work, &QTimer::timeout, [&] { busyFor(1); });
    work.start(0);
    timer.start();
    EXPECT_TRUE(waitInEventLoop([&] { return ticks >= 10; }, 2000));
    EXPECT_EQ(ticksWhileGuiBusy, 0);
    timer.stop();
}

TEST_F(OwnThreadTimer, SleepsWhileNothingMovesAndWakesWhenToldOfAChange) {
    ticksUntilChange = std::nullopt;
    timer.start();
    // The first tick, which finds that nothing moves.
    ASSERT_TRUE(waitInEventLoop([&] { return timer.wakeUps() > 0; }));
    const quint64 wakeUps = timer.wakeUps();
    sleepInEventLoop(100);
    EXPECT_EQ(timer.wakeUps(), wakeUps);

    ticksUntilChange = 1;
    const int before = ticks;
    timer.expectChange();
    EXPECT_TRUE(waitInEventLoop([&] { return ticks > before + 3; }, 1000));
}

TEST_F(OwnThreadTimer, WorkHandedToTheGuiThreadRunsBeforeTheNextTick) {
    std::atomic<int> steps = 0;
    int ticksBeforeStep = -1;
    onTicks = [&](ScrollTimer& self) {
        if (ticks == 3 && steps == 0)
            self.handToGuiThread([&] {
                EXPECT_EQ(std::this_thread::get_id(), guiThread);
                ticksBeforeStep = ticks;
                QTest::qSleep(30);  // ticks due now must wait for the step
                ++steps;
            });
    };
    timer.start();
    ASSERT_TRUE(waitInEventLoop([&] { return ticks >= 6; }, 2000));
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(ticksBeforeStep, 3);
    timer.stop();
}

}  // namespace
