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
#include "tests/support/TickerLoad.h"
#include "tests/support/UrlSink.h"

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
        EXPECT_TRUE(loadTicker(window));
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

// Whether `image` has a pixel within a few steps of `colour` in columns
// [left, right).
bool holdsColour(const QImage& image, int left, int right, QColor colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = std::max(0, left); x < std::min(right, image.width()); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) <= 10 &&
                std::abs(pixel.green() - colour.green()) <= 10 &&
                std::abs(pixel.blue() - colour.blue()) <= 10)
                return true;
        }
    }
    return false;
}

TEST(StripMarks, NewAndReadHeadlinesShowTheirMarksOnTheXServerAsThroughQt) {
    TempFolder folder;
    folder.write("settings.dat", kClosedPortSource + "[Settings]\r\n3=255\r\n");
    folder.write("feed.xml", kThreeHeadlines);
    // Headline 1 came in an earlier download, 2 was opened; 3 is new.
    folder.write("seen.dat",
                 "feedlark-seen 1\nS http%3A%2F%2F127.0.0.1%3A9%2Ffeed.xml\n"
                 "k https%3A%2F%2Fexample.com%2F1\nr https%3A%2F%2Fexample.com%2F2\n");
    frmmain window(folder.settings(), folder.path());
    EXPECT_TRUE(loadTicker(window));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.strip()->drawsItself());
    window.scrollTimer().stop();
    HeadlineChain& chain = window.chain();
    float left = 0;
    for (int i = 0; i < chain.count(); ++i) {
        chain.setLeft(i, left);
        left += chain.extent(i).width + 360;
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(chain.label(1).markedNew || chain.label(1).read);
    EXPECT_TRUE(chain.label(2).read);
    EXPECT_TRUE(chain.label(3).markedNew);
    const auto columns = [&](int index) {
        const auto extent = chain.extent(index);
        return std::pair(int(extent.left / 15), int((extent.left + extent.width) / 15));
    };
    const QColor red(255, 0, 0), black(0, 0, 0), read(0x12, 0x45, 0x64);
    const qreal ratio = window.devicePixelRatio();
    QImage fresh = freshStripPaint(window);
    const auto [left3, right3] = columns(3);
    EXPECT_TRUE(holdsColour(fresh, int(left3 * ratio), int((left3 + 10) * ratio), red))
        << "no mark before the new headline";
    EXPECT_FALSE(holdsColour(fresh, int((left3 + 10) * ratio), int(right3 * ratio), red));
    const auto [left2, right2] = columns(2);
    EXPECT_TRUE(holdsColour(fresh, int(left2 * ratio), int(right2 * ratio), read));
    EXPECT_FALSE(holdsColour(fresh, int(left2 * ratio), int(right2 * ratio), black));
    const auto [left1, right1] = columns(1);
    EXPECT_TRUE(holdsColour(fresh, int(left1 * ratio), int(right1 * ratio), black));
    EXPECT_FALSE(holdsColour(fresh, int(left1 * ratio), int(left1 * ratio + 10), red));
    EXPECT_TRUE(shownStrip(window) == fresh) << "the X server shows other marks";

    // Opening headline 1 makes it read; the read colour shows once the
    // pointer is on another headline, on the X server as through Qt.
    UrlSink sink;
    const auto [left1Again, right1Again] = columns(1);
    QTest::mouseClick(window.strip(), Qt::LeftButton, {},
                      QPoint((left1Again + right1Again) / 2, 5));
    ASSERT_EQ(sink.opened, QStringList{"https://example.com/1"});
    QTest::mouseMove(window.strip(), QPoint((left3 + right3) / 2, 5));
    QCoreApplication::processEvents();
    fresh = freshStripPaint(window);
    EXPECT_TRUE(holdsColour(fresh, int(left1 * ratio), int(right1 * ratio), read));
    EXPECT_TRUE(shownStrip(window) == fresh) << "the X server kept the old picture";
    EXPECT_TRUE(window.readingState().markOf("http://127.0.0.1:9/feed.xml",
                                             "https://example.com/1") == ReadingState::Mark::Read);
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
    EXPECT_TRUE(loadTicker(window));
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
