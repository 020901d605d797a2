// The chain's motion as the user controls it: the wheel over the strip steps
// it and changes its speed, and the motion without scrolling shows it a
// strip-width at a time.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QTest>
#include <QWheelEvent>

#include "app/gui/HeadlineStrip.h"
#include "app/gui/frmmain.h"
#include "settings/Settings.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TickerFixtures.h"
#include "tests/support/TickerLoad.h"

namespace {

QByteArray feedOf(int headlines) {
    QByteArray feed = "<rss><channel><title>World News</title><link>https://news.example/</link>\n";
    for (int n = 1; n <= headlines; ++n)
        feed += "<item><title>Headline number " + QByteArray::number(n) +
                " of the day</title><link>https://example.com/" + QByteArray::number(n) +
                "</link></item>\n";
    return feed + "</channel></rss>\n";
}

class StripMotion : public ::testing::Test {
protected:
    void start(const QByteArray& loadSection, int headlines) {
        folder.write("settings.dat", kClosedPortSource + "[Load]\r\n" + loadSection);
        folder.write("feed.xml", feedOf(headlines));
        EXPECT_TRUE(loadTicker(window));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    HeadlineStrip* strip() { return window.strip(); }
    float leftOf(int index) { return strip()->extent(index).left; }
    float stripWidth() { return float(strip()->width() * 15); }
    void turnWheel(int eighths, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(5, 5);
        QWheelEvent wheel(at, strip()->mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(strip(), &wheel);
    }
    // The label standing at the strip's left edge, or -1.
    int labelAtTheEdge() {
        for (int i = 0; i < strip()->labelCount(); ++i)
            if (std::abs(leftOf(i)) < 0.5f)
                return i;
        return -1;
    }

    TempFolder folder;
    frmmain window{folder.settings(), folder.path()};
};

TEST_F(StripMotion, WheelStepsOneHeadlineBackOrForward) {
    start("paused=True\r\n", 5);
    const int last = strip()->labelCount() - 1;
    ASSERT_EQ(labelAtTheEdge(), 0) << "a paused chain stands from the left edge";
    turnWheel(-120);  // towards the user: forward
    EXPECT_EQ(labelAtTheEdge(), 1);
    turnWheel(-60);  // half a notch of a fine wheel: not yet
    EXPECT_EQ(labelAtTheEdge(), 1);
    turnWheel(-60);
    EXPECT_EQ(labelAtTheEdge(), 2);
    turnWheel(240);
    EXPECT_EQ(labelAtTheEdge(), 0);
    // Back from label 0: the last headline, gone round to the end, returns in front.
    turnWheel(120);
    EXPECT_EQ(labelAtTheEdge(), last);
    EXPECT_NEAR(leftOf(0), leftOf(last) + strip()->extent(last).width + 360, 0.01);
    // Forward all the way round the ring.
    turnWheel(-120 * (last + 1));
    EXPECT_EQ(labelAtTheEdge(), last);
    EXPECT_FALSE(window.scroller().isRunning()) << "the wheel leaves a paused chain paused";
}

TEST_F(StripMotion, CtrlWheelChangesTheStoredSpeedAsTheKnobDoes) {
    start("", 3);
    const float before = leftOf(0);
    turnWheel(120, Qt::ControlModifier);  // away from the user: faster
    EXPECT_EQ(folder.settings().read(keys::ScrollSpeed), "10");
    EXPECT_LE(std::abs(leftOf(0) - before), 10 * 20) << "the chain was not stepped";
    turnWheel(-120 * 3, Qt::ControlModifier);  // held at the slow end of the track
    EXPECT_EQ(folder.settings().read(keys::ScrollSpeed), "0");
    // From a speed another program stored off the knob's steps, and from the fast end.
    folder.settings().write(keys::ScrollSpeed, "77");
    turnWheel(120, Qt::ControlModifier);
    EXPECT_EQ(folder.settings().read(keys::ScrollSpeed), "80");
    turnWheel(120, Qt::ControlModifier);
    EXPECT_EQ(folder.settings().read(keys::ScrollSpeed), "80");
}

TEST_F(StripMotion, PageMotionShowsAStripWidthAtATimeWithoutScrolling) {
    start("motion=page\r\npageseconds=1\r\n", 30);
    EXPECT_FALSE(window.scrollTimer().isActive());
    EXPECT_EQ(labelAtTheEdge(), 0) << "the first page starts at the left edge";
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        // The first label not wholly in view opens the next page.
        int next = -1;
        for (int i = 0; i < strip()->labelCount(); ++i)
            if (leftOf(i) > 0 && leftOf(i) + strip()->extent(i).width > stripWidth() &&
                (next < 0 || leftOf(i) < leftOf(next)))
                next = i;
        ASSERT_GE(next, 0);
        const quint64 scrollWakeUps = window.scrollTimer().wakeUps();
        ASSERT_TRUE(QTest::qWaitFor([&] { return labelAtTheEdge() == next; }, 5000))
            << "the page did not turn";
        EXPECT_EQ(window.scrollTimer().wakeUps(), scrollWakeUps);
    }
    // Paused, the pages stand.
    window.scroller().setPaused(true);
    EXPECT_FALSE(window.scroller().isRunning());
}

TEST_F(StripMotion, ADesktopAskingForLessMotionChoosesPagesUnlessTheFileSaysScroll) {
    for (const char* motion : {"", "scroll"}) {
        SCOPED_TRACE(motion);
        folder.settings().write(keys::Motion, motion);
        Scroller scroller(window.chain(), folder.settings(), [] { return 800; });
        scroller.start([] { return true; });
        EXPECT_EQ(scroller.motion(), *motion ? Motion::Scroll : Motion::Page);
    }
}

}  // namespace
