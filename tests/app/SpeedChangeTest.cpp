// A chain that stands still (speed 0) costs no wake-up, and a speed written
// meanwhile, by the settings window or by another program, starts it again.
// Built into the widget tests, where the strip paints through Qt, and into the
// X11 strip tests, where it draws itself into its window.
#include <gtest/gtest.h>

#include <QTest>
#include <cmath>

#include "app/gui/frmmain.h"
#include "settings/Settings.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TickerFixtures.h"
#include "tests/support/TickerLoad.h"

namespace {

class SpeedChange : public ::testing::Test {
protected:
    float leftOf(int index) { return window.strip()->extent(index).left; }
    // Waits until label 0 has stood still for a while.
    bool standsStill() {
        return QTest::qWaitFor([&] {
            const float before = leftOf(0);
            QTest::qWait(60);
            return leftOf(0) == before;
        });
    }

    TempFolder folder;
    frmmain window{folder.settings(), folder.path()};
};

TEST_F(SpeedChange, SpeedWrittenWhileTheChainStandsStillStartsItAgain) {
    folder.write("settings.dat", kClosedPortSource + "[Settings]\r\nspeed=0\r\n");
    folder.write("feed.xml", kThreeHeadlines);
    EXPECT_TRUE(loadTicker(window));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitForDownloads(window));
    ASSERT_TRUE(standsStill());
    const quint64 wakeUps = window.scrollTimer().wakeUps();
    QTest::qWait(300);  // what must not happen: a wake-up within 300 ms
    EXPECT_EQ(window.scrollTimer().wakeUps(), wakeUps) << "woke up with nothing to move";

    // Written by the settings window...
    const float still = leftOf(0);
    folder.settings().write(keys::ScrollSpeed, "80");
    ASSERT_TRUE(QTest::qWaitFor([&] { return leftOf(0) < still; }, 2000));
    EXPECT_EQ(std::fmod(still - leftOf(0), 80.0f), 0.0f);

    folder.settings().write(keys::ScrollSpeed, "0");
    ASSERT_TRUE(standsStill());
    // ...and by another program.
    const float stillAgain = leftOf(0);
    folder.write("settings.dat", kClosedPortSource + "[Settings]\r\nspeed=10\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return leftOf(0) < stillAgain; }, 2000));
    EXPECT_EQ(std::fmod(stillAgain - leftOf(0), 10.0f), 0.0f);
}

}  // namespace
