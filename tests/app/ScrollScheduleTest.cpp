// How the running ticker schedules its scroll where the strip paints through
// Qt: it moves the strip's pixels instead of painting them again, and it goes
// on ticking while a download runs. (Sleeping while the chain stands still is
// in SpeedChangeTest.cpp.)
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "app/gui/HeadlineStrip.h"
#include "app/gui/frmmain.h"
#include "settings/Settings.h"
#include "tests/support/ScriptedHttpServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TickerFixtures.h"
#include "tests/support/TickerLoad.h"

namespace {

// Records the areas of the paints a widget gets.
class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget* widget) { widget->installEventFilter(this); }
    QList<QRect> areas;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            areas.append(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
};

class ScrollSchedule : public ::testing::Test {
protected:
    void start(const QByteArray& settings) {
        folder.write("settings.dat", settings);
        folder.write("feed.xml", kThreeHeadlines);
        EXPECT_TRUE(loadTicker(window));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    HeadlineStrip* strip() { return window.strip(); }
    float leftOf(int index) { return strip()->extent(index).left; }
    // What the strip's window shows, against a fresh paint of the strip.
    void expectPixelsMatchAFreshPaint() {
        const QImage shown = shownStrip(window);
        const QImage fresh = freshStripPaint(window);
        ASSERT_EQ(shown.size(), fresh.size());
        EXPECT_TRUE(shown == fresh);
    }

    TempFolder folder;
    frmmain window{folder.settings(), folder.path()};
};

TEST_F(ScrollSchedule, MovesThePixelsAndPaintsOnlyWhatCameIntoView) {
    start(kClosedPortSource);
    window.scrollTimer().stop();  // the test runs the ticks itself
    // Label 1 starts in view; at speed 5, three ticks are one pixel.
    for (int i = 0; i < strip()->labelCount(); ++i)
        window.chain().setLeft(i, leftOf(i) - float(strip()->width() * 15 / 2));
    QCoreApplication::processEvents();
    expectPixelsMatchAFreshPaint();

    PaintLog paints(strip());
    for (int step = 0; step < 30; ++step) {
        window.scrollTicks(3);
        QCoreApplication::processEvents();
    }
    ASSERT_FALSE(paints.areas.isEmpty());
    for (const QRect& area : paints.areas)
        EXPECT_LE(area.width(), 1)
            << "painted from " << area.x() << ", " << area.width() << " wide";
    expectPixelsMatchAFreshPaint();

    // A headline under the pointer changes its colour while the strip moves.
    const auto label = strip()->extent(1);
    QTest::mouseMove(strip(), QPoint(int((label.left + label.width / 2) / 15), 5));
    for (int step = 0; step < 10; ++step) {
        window.scrollTicks(3);
        QCoreApplication::processEvents();
    }
    expectPixelsMatchAFreshPaint();

    // Labels that move apart paint the whole strip.
    paints.areas.clear();
    window.chain().setLeft(0, leftOf(0) + 600);
    QCoreApplication::processEvents();
    ASSERT_FALSE(paints.areas.isEmpty());
    EXPECT_EQ(paints.areas.last(), strip()->rect());
    expectPixelsMatchAFreshPaint();
}

TEST_F(ScrollSchedule, KeepsTickingWhileASlowServerTricklesAFeed) {
    ScriptedHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.put("slow.xml", kThreeHeadlines);
    start(kClosedPortSource + "num=2\r\n2=Slow\r\n2a=" +
          server.url("/slow-file/slow.xml").toUtf8() + "\r\n[Settings]\r\nspeed=80\r\n");
    const float before = leftOf(0);
    float during = before;
    QTimer::singleShot(300, [&] { during = leftOf(0); });
    const quint64 wakeUps = window.scrollTimer().wakeUps();
    QElapsedTimer clock;
    clock.start();

    window.MNU(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.newsFeed().isDownloading(); }));

    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, 400);  // four pieces, 150 ms apart
    EXPECT_EQ(strip()->labelCount(), 4);
    // At 80 twips a tick every tick shows: a wake-up every 10 ms, give or take
    // a loaded machine.
    EXPECT_GE(window.scrollTimer().wakeUps() - wakeUps, quint64(elapsed / 10 / 4));
    EXPECT_LT(during, before);
    EXPECT_EQ(std::fmod(before - during, 80.0f), 0.0f);
}

}  // namespace
