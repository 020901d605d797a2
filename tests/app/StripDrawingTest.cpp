// The strip on a real X server, where it draws itself into its window: what
// the window shows must be what a paint of the strip through Qt shows, after
// scrolling, hovering, labels moving apart, a new background and being
// covered by another window, and when a refreshed feed takes over.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QTest>

#include "app/gui/HeadlineStrip.h"
#include "app/gui/frmmain.h"
#include "tests/support/ScriptedHttpServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TickerFixtures.h"

namespace {

class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

class StripDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        folder.write("settings.dat", kClosedPortSource);
        folder.write("feed.xml", kThreeHeadlines);
        window.load();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(strip()->drawsItself());
        window.scrollTimer().stop();  // the tests run the ticks themselves
        // Label 1 in view, far enough from the left edge to scroll a while.
        for (int i = 0; i < strip()->labelCount(); ++i)
            window.chain().setLeft(i, leftOf(i) - float(strip()->width() * 15 / 2));
        QCoreApplication::processEvents();
    }
    HeadlineStrip* strip() { return window.strip(); }
    float leftOf(int index) { return strip()->extent(index).left; }
    void scroll(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            window.scrollTicks(3);
            QCoreApplication::processEvents();
        }
    }
    // What the X server shows in the strip's place, against a paint of the
    // strip through Qt.
    void expectPixelsMatchAFreshPaint(const char* when) {
        const QImage shown = shownStrip(window);
        const QImage fresh = freshStripPaint(window);
        ASSERT_EQ(shown.size(), fresh.size()) << when;
        EXPECT_TRUE(shown == fresh) << when;
    }

    TempFolder folder;
    frmmain window{folder.settings(), folder.path()};
};

TEST_F(StripDrawing, ShowsWhatAPaintThroughQtShows) {
    expectPixelsMatchAFreshPaint("at the start");

    PaintCount count(strip());
    scroll(30);
    EXPECT_EQ(count.paints, 0) << "a scroll frame went through Qt's painting";
    expectPixelsMatchAFreshPaint("after scrolling");

    const auto label = strip()->extent(1);
    QTest::mouseMove(strip(), QPoint(int((label.left + label.width / 2) / 15), 5));
    scroll(10);
    expectPixelsMatchAFreshPaint("with a headline under the pointer");

    window.chain().setLeft(0, leftOf(0) + 600);
    QCoreApplication::processEvents();
    expectPixelsMatchAFreshPaint("after the labels moved apart");

    strip()->setBackground(QColor(0x20, 0x60, 0x30));
    scroll(3);
    expectPixelsMatchAFreshPaint("on a new background");

    // Label 1 runs out at the left edge.
    scroll(int(strip()->extent(1).left + strip()->extent(1).width) / 15 + 2);
    expectPixelsMatchAFreshPaint("after a label left the strip");
}

TEST_F(StripDrawing, ACoveredStripShowsTheLabelsWhereTheyAreWhenUncovered) {
    QWidget cover;
    cover.setWindowFlag(Qt::X11BypassWindowManagerHint);
    cover.setGeometry(QRect(strip()->mapToGlobal(QPoint(0, 0)), strip()->size()));
    cover.setStyleSheet(QStringLiteral("background: magenta"));
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    scroll(20);  // drawn while nothing of it is in sight
    PaintCount paints(strip());
    cover.hide();
    // Once the X server's exposure has reached the strip and the strip has
    // drawn itself again; what it then shows is compared below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.paints > 0; })) << "no exposure came";
    (void)QTest::qWaitFor([&] { return shownStrip(window) == freshStripPaint(window); });
    expectPixelsMatchAFreshPaint("after the cover went");
}

TEST(StripTakeover, TakesOverARefreshedFeedAndRunsTheOldHeadlinesOut) {
    // CTest has the feed refreshed every second.
    ASSERT_EQ(qgetenv("FEEDLARK_TEST_REFRESH_SECONDS"), "1");
    ScriptedHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.put("news.xml", kThreeHeadlines);
    TempFolder folder;
    folder.write("settings.dat", "[Feed]\r\n1a=" + server.url("/news.xml").toUtf8() +
                                     "\r\n[Settings]\r\nspeed=80\r\n");
    frmmain window{folder.settings(), folder.path()};
    window.load();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Nothing was cached: the start-up download comes in at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.strip()->labelCount() == 4; }));

    server.put("news.xml",
               "<rss><channel><title>Fresh News</title><link>https://fresh.example/</link>\n"
               "<item><title>Fresh headline</title><link>https://fresh.example/1</link></item>\n"
               "</channel></rss>\n");
    HeadlineStrip* strip = window.strip();
    // Label 0 comes in from the right with the fresh headline behind it ...
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return strip->labelCount() > 1 && strip->label(1).caption == "Fresh headline"; },
        20'000));
    // ... and the old headlines that were in view run out at the left edge.
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->labelCount() == 2; }, 20'000));
    window.scrollTimer().stop();
    const QImage shown = shownStrip(window);
    const QImage fresh = freshStripPaint(window);
    ASSERT_EQ(shown.size(), fresh.size());
    EXPECT_TRUE(shown == fresh);
}

}  // namespace
