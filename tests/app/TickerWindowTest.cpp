// The ticker window on Qt's offscreen platform: the headlines it builds, how
// they follow the mouse, what a click opens and what the buttons do.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QEnterEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QTest>

#include "app/gui/HeadlineStrip.h"
#include "app/gui/StripButton.h"
#include "app/gui/frmmain.h"
#include "feed/HeadlineCaptions.h"
#include "platform/ColourValue.h"
#include "platform/ProgramEnd.h"
#include "settings/Settings.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TickerFixtures.h"
#include "tests/support/TickerLoad.h"
#include "tests/support/UrlSink.h"
#include "update/gui/StartUpdateCheck.h"

namespace {

// Each item has a different kind of link: an escaped ampersand, surrounding white space, a path
// without a host, a file address and no link at all. The click test depends on this order.
const QByteArray kFeed =
    "<rss><channel><title>World News</title><link>https://news.example/</link>\n"
    "<item><title>A</title><link>https://example.com/a?b=1&amp;c=2</link></item>\n"
    "<item><title>B</title><link>\n  https://example.com/b  \n</link></item>\n"
    "<item><title>C</title><link>/etc/passwd</link></item>\n"
    "<item><title>D</title><link>file:///etc/passwd</link></item>\n"
    "<item><title>E</title></item>\n"
    "</channel></rss>\n";

class TickerWindow : public ::testing::Test {
protected:
    // The members are built before this body runs, so the window already exists when the settings
    // are written; they only have to be there before loadTicker. The closed port makes the
    // start-up download fail, which leaves the cached feed.xml as the source of headlines.
    TickerWindow() { folder.write("settings.dat", kClosedPortSource); }

    // The feed has to be in the folder before loadTicker, which builds the labels from it. A
    // failed ASSERT here returns from this helper only, and the test that called it goes on.
    void start(const QByteArray& feed) {
        folder.write("feed.xml", feed);
        EXPECT_TRUE(loadTicker(window));
        window.scrollTimer().stop();  // the test moves the labels itself
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    HeadlineStrip* strip() { return window.strip(); }
    // Lines the labels up from the strip's left edge, so each can be pointed at.
    void lineUpLabels() {
        // Positions are in twips, 15 to a pixel. The 360 added after each label is a gap of 24
        // pixels, the same as the chain leaves between labels.
        float left = 0;
        for (int i = 0; i < strip()->labelCount(); ++i) {
            window.chain().setLeft(i, left);
            left += strip()->extent(i).width + 360;
        }
        QCoreApplication::processEvents();
    }
    // Turns twips into the pixels that mouse events use: a label at 1500 with width 600 has its
    // middle at 1800 / 15 = 120.
    QPoint middleOf(int index) {
        const auto extent = strip()->extent(index);
        return QPoint(int((extent.left + extent.width / 2) / 15), 5);
    }
    QColor colourOf(int index) { return colourvalue::toColor(strip()->label(index).colour); }

    // The folder must stay declared before the window, whose initializer takes its settings and
    // path; it is then also destroyed after the window.
    TempFolder folder;
    frmmain window{folder.settings(), folder.path()};
};

TEST_F(TickerWindow, BuildsTheLabelChain) {
    start(kFeed);
    // Five items and label 0, which carries the time and the channel's title and is not counted as
    // a headline.
    ASSERT_EQ(strip()->labelCount(), 6);
    EXPECT_EQ(window.headlineCount(), 5);
    const auto& updated = strip()->label(0);
    EXPECT_TRUE(updated.caption.startsWith("Updated at "));
    EXPECT_TRUE(updated.caption.endsWith("  World News"));
    EXPECT_TRUE(updated.bold);
    // The chain starts just out of sight, with label 0 at the strip's right edge.
    EXPECT_EQ(strip()->extent(0).left, float(strip()->width() * 15));
    for (int i = 1; i < 6; ++i) {
        EXPECT_FALSE(strip()->label(i).bold);
        EXPECT_EQ(strip()->extent(i).left,
                  strip()->extent(i - 1).left + strip()->extent(i - 1).width + 360);
    }
    EXPECT_EQ(strip()->label(1).caption, "A");
}

TEST_F(TickerWindow, StartWritesOnlyTheVersion) {
    checkForUpdateAtStart(folder.settings(), folder.path());
    start(kFeed);
    // Comparing the whole file shows that neither loading nor showing the window stores anything
    // besides the version.
    EXPECT_EQ(folder.read("settings.dat"), kClosedPortSource + "[Load]\r\nversion=1.0.1\r\n");
}

TEST_F(TickerWindow, RebuildLeavesExactlyTheNewLabels) {
    start(kFeed);
    // Moves the chain off its starting place, so that the last check can tell whether the rebuild
    // put it back at the right edge.
    window.scrollTick();
    QByteArray five = "<rss><channel><title>Five</title>";
    for (int i = 0; i < 5; ++i)
        five += "<item><title>x</title></item>";
    window.setFeedText(feedTextOf(five + "</channel></rss>"));
    window.LoadNews();
    EXPECT_EQ(strip()->labelCount(), 6);
    EXPECT_EQ(strip()->extent(0).left, float(strip()->width() * 15));
}

TEST_F(TickerWindow, MissingOrTitlelessFeedSaysSo) {
    EXPECT_TRUE(loadTicker(window));
    EXPECT_EQ(strip()->labelCount(), 1);
    EXPECT_EQ(strip()->label(0).caption, headlines::noFeedCaption());

    // An item without a title still gets a label, hence two in all. Without a channel title the
    // caption ends after the time, with no double space to set a title off.
    window.setFeedText(feedTextOf("<rss><item><link>x</link></item></rss>\r\n"));
    window.LoadNews();
    EXPECT_EQ(strip()->labelCount(), 2);
    EXPECT_TRUE(strip()->label(0).caption.startsWith("Updated at "));
    EXPECT_FALSE(strip()->label(0).caption.contains("  "));
}

TEST_F(TickerWindow, LabelTellsWhenTheHeadlinesWereDownloadedAndWhyTheyAreNotFresh) {
    folder.write("feed.xml", kFeed);
    QFile cached(folder.file("feed.xml"));
    ASSERT_TRUE(cached.open(QIODevice::ReadWrite));
    const QDateTime downloaded(QDate(2026, 12, 1), QTime(3, 4, 5));
    // The caption's time is the cached file's modification time, so it is set before the ticker
    // loads.
    ASSERT_TRUE(cached.setFileTime(downloaded, QFileDevice::FileModificationTime));
    cached.close();
    EXPECT_TRUE(loadTicker(window));
    window.scrollTimer().stop();
    const QString time = headlines::timeOfDay(QTime(3, 4, 5), QLocale());
    EXPECT_EQ(strip()->label(0).caption, "Updated at " + time + "  World News");

    // The closed port fails the start-up download; the label says so when it next comes in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.newsFeed().isDownloading(); }));
    // The failure does not change the caption by itself; it takes a tick with label 0 out at the
    // right edge. The cached headlines stay.
    window.scrollTick();
    EXPECT_EQ(strip()->label(0).caption, "Updated at " + time + " (offline)  World News");
    EXPECT_EQ(strip()->label(1).caption, "A");
}

TEST_F(TickerWindow, WithoutACachedCopyTheLabelNamesWhyNoFeedCouldBeLoaded) {
    EXPECT_TRUE(loadTicker(window));
    // The closed port fails the start-up download.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.newsFeed().isDownloading(); }));
    window.scrollTick();
    EXPECT_EQ(strip()->label(0).caption, headlines::noFeedCaption() + " (offline)");
}

TEST_F(TickerWindow, HoverColoursOneHeadline) {
    folder.settings().write(keys::HeadlineColour, "255");  // red headlines, default link colour
    start(kFeed);
    lineUpLabels();
    const QColor headline = colourvalue::toColor(255);
    const QColor link = colourvalue::toColor(15452818);

    QTest::mouseMove(strip(), middleOf(3));
    EXPECT_EQ(colourOf(3), link);
    QTest::mouseMove(strip(), middleOf(5));
    EXPECT_EQ(colourOf(3), headline);
    EXPECT_EQ(colourOf(5), link);

    // Past the last label: nothing changes.
    const auto last = strip()->extent(5);
    // Ten pixels past the last label's end no label is under the pointer, so headline 5 keeps its
    // link colour.
    QTest::mouseMove(strip(), QPoint(int((last.left + last.width) / 15) + 10, 5));
    EXPECT_EQ(colourOf(5), link);

    // Onto label 0: every headline back to the headline colour, label 0 untouched.
    folder.write("settings.dat", kClosedPortSource + "[Settings]\r\n2=65280\r\n");
    window.headlineMouseMove(5);  // as the old colour stays until the file is seen again
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return folder.settings().readColour(keys::HeadlineColour) == 65280; }));
    QTest::mouseMove(strip(), middleOf(0));
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(colourOf(i), colourvalue::toColor(65280)) << i;
    // Label 0 keeps the red it was built with, which is why the loop above starts at 1.
    EXPECT_EQ(colourOf(0), headline);
}

TEST_F(TickerWindow, ClickOpensOnlyDecodedWebLinks) {
    UrlSink sink;
    start(kFeed);
    lineUpLabels();
    for (int index : {1, 2, 0, 3, 4, 5})
        QTest::mouseClick(strip(), Qt::LeftButton, {}, middleOf(index));
    // A relative link opens on the channel's site; a file address opens nothing.
    EXPECT_EQ(sink.opened,
              (QStringList{"https://example.com/a?b=1&c=2", "https://example.com/b",
                           "https://news.example/", "https://news.example/etc/passwd"}));
}

TEST_F(TickerWindow, ScrollFollowsTheSpeedFromTheNextTick) {
    start(kFeed);
    const float before = strip()->extent(1).left;
    window.scrollTick();
    EXPECT_EQ(strip()->extent(1).left, before - 5);
    folder.settings().write(keys::ScrollSpeed, "80");
    window.scrollTick();
    EXPECT_EQ(strip()->extent(1).left, before - 85);
    folder.settings().write(keys::ScrollSpeed, "fast");
    window.scrollTick();
    // A speed that is not a number gives the same step of 5 as the first tick: 5 + 80 + 5 = 90
    // twips in all.
    EXPECT_EQ(strip()->extent(1).left, before - 90);
}

TEST_F(TickerWindow, PausesUnderThePointerOnlyWhenAsked) {
    start(kFeed);
    for (const char* pause : {"True", "False"}) {
        SCOPED_TRACE(pause);
        folder.settings().write(keys::PauseUnderPointer, pause);
        // Needed in each round because start() stopped the timer, and a stopped one would pass for
        // a paused one.
        window.scrollTimer().start();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(strip(), &enter);
        // The string_view makes this compare the text; two plain char pointers would be compared
        // by address.
        EXPECT_EQ(window.scrollTimer().isActive(), pause == std::string_view("False"));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(strip(), &leave);
        EXPECT_TRUE(window.scrollTimer().isActive());
    }
}

TEST_F(TickerWindow, ExitButtonEndsAtOnceWritingNothing) {
    start(kFeed);
    const QByteArray settingsBefore = folder.read("settings.dat");
    int ended = 0;
    {
        // While this lives, ending the program only adds to the count, so the test process
        // survives the click. The block ends it before the checks.
        const programend::ScopedReplacement ending([&] { ++ended; });
        QTest::mouseClick(window.exitButton(), Qt::LeftButton);
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(folder.read("settings.dat"), settingsBefore);
}

TEST_F(TickerWindow, LayoutFillsTheScreenWidthAboveItsBottom) {
    start(kFeed);
    const QRect screen = window.screen()->geometry();
    EXPECT_EQ(window.geometry(), QRect(0, screen.height() - 16, screen.width(), 16));
    // On a screen 800 wide the strip ends at 744, the options button takes 752 to 768 and the exit
    // button 776 to 792, with 8 pixels between and after them.
    EXPECT_EQ(strip()->width(), screen.width() - 24 - 32);
    EXPECT_EQ(window.exitButton()->x(), screen.width() - 16 - 8);
    EXPECT_EQ(window.optionButton()->x(), screen.width() - 16 - 8 - 8 - 16);
}

}  // namespace

namespace {

TEST(HeadlineStrip, LabelWidthsFitTheirTextExactlyInOrdinaryFeeds) {
    HeadlineChain chain;
    HeadlineStrip strip(chain);
    const QStringList captions = {
        "Ordinary headline about the day's news",
        "Caf\u00e9 owners & bakers report a record \u201cmorning\u201d \u2013 again",
        "Kerning pairs: AVA Wa To Ty LT",
        "Ligatures: office, affluent, fjord",
        "\u65e5\u672c\u8a9e\u306e\u898b\u51fa\u3057 mixed with Latin",
        "\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"};
    for (bool bold : {false, true}) {
        for (const QString& caption : captions) {
            const qreal exact = QFontMetricsF(strip.labelFont(bold)).horizontalAdvance(caption);
            // Widths are whole pixels rounded up, so no text is cut off: an advance of 120.2
            // pixels must measure 121, or 1815 twips.
            EXPECT_EQ(strip.measure(caption, bold) / 15, std::ceil(exact)) << caption.toStdString();
        }
    }
}

TEST(HeadlineStrip, HugeFeedsGetCloseWidthsCheaply) {
    HeadlineChain chain;
    HeadlineStrip strip(chain);
    strip.measure(QString(250'000, 'x'), false);  // uses up the exact measuring
    const QString caption = "Kerning pairs: AVA Wa To Ty LT, ligatures: office, affluent";
    const float width = strip.measure(caption, false);
    const qreal exact = QFontMetricsF(strip.labelFont(false)).horizontalAdvance(caption);
    // Once the exact measuring is used up a width may be off, but only within bounds: for an exact
    // 300.4 pixels, anything from 300 to 308.4 passes.
    EXPECT_GE(width / 15, std::floor(exact));
    EXPECT_LE(width / 15, exact + 8);
}

}  // namespace
