// The summary on hover: what it says of an item (its description, its age),
// where it stands, and when the pointer has rested long enough.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QSignalSpy>

#include "app/HeadlineSummary.h"
#include "app/HoverRest.h"
#include "feed/FeedReading.h"

namespace {

TEST(HeadlineSummary, TheDescriptionIsPlainTextCutAtAWord) {
    const QByteArray words = QByteArray("word ").repeated(100);
    const QByteArray feed =
        "<rss><channel><title>T</title>"
        "<item><title>One</title><description>&lt;p&gt;An &lt;b&gt;HTML&lt;/b&gt; "
        "description&lt;/p&gt;</description></item>"
        "<item><title>Two</title><content:encoded xmlns:content="
        "\"http://purl.org/rss/1.0/modules/content/\">Only content</content:encoded></item>"
        "<item><title>Three</title><description>" +
        words + "</description></item><item><title>Four</title></item></channel></rss>";
    const headlines::FeedHeadlines read = headlines::readFeed(feed);
    ASSERT_EQ(read.items.size(), 4u);
    EXPECT_EQ(read.items[0].description.text(), "An HTML description");
    EXPECT_EQ(read.items[1].description.text(), "Only content");
    const QString cut = read.items[2].description.text();
    EXPECT_LE(cut.size(), 301);
    EXPECT_GT(cut.size(), 250);
    EXPECT_TRUE(cut.endsWith(u"word…") || cut.endsWith(u"word...")) << cut.toStdString();
    EXPECT_EQ(read.items[3].description.text(), "");
}

TEST(HeadlineSummary, AgeInMinutesHoursOrTheDate) {
    const QDateTime now(QDate(2024, 5, 6), QTime(12, 0), Qt::UTC);
    struct Case {
        qint64 secondsAgo;
        const char* age;
    };
    const Case cases[] = {
        {0, "just now"},
        {-30, "just now"},
        {59, "just now"},
        {60, "1 min ago"},
        {12 * 60 + 59, "12 min ago"},
        {3599, "59 min ago"},
        {3600, "1 h ago"},
        {23 * 3600 + 3599, "23 h ago"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(headlinesummary::age(now.addSecs(-c.secondsAgo), now), c.age) << c.secondsAgo;
    // A day old, or dated ahead of us: the date.
    EXPECT_EQ(
        headlinesummary::age(now.addSecs(-24 * 3600).toLocalTime(), now),
        QLocale().toString(now.addSecs(-24 * 3600).toLocalTime().date(), QLocale::ShortFormat));
    EXPECT_FALSE(headlinesummary::age(now.addSecs(3600), now).contains(u"ago"));
    EXPECT_EQ(headlinesummary::age(QDateTime(), now), "");
}

TEST(HeadlineSummary, StandsAboveTheHeadlineInsideTheScreen) {
    const QRect screen(0, 0, 1280, 800);
    const QSize size(420, 80);
    EXPECT_EQ(headlinesummary::place(300, 754, size, screen), QPoint(300, 674));
    EXPECT_EQ(headlinesummary::place(-40, 754, size, screen), QPoint(0, 674));
    EXPECT_EQ(headlinesummary::place(1100, 754, size, screen), QPoint(860, 674));
    // A second monitor to the right.
    EXPECT_EQ(headlinesummary::place(1300, 754, size, QRect(1280, 0, 1024, 768)),
              QPoint(1300, 674));
}

TEST(HoverRest, ARestingPointerShowsOnceAndLeavingHides) {
    HoverRest rest(nullptr, 30);
    QSignalSpy rested(&rest, &HoverRest::rested);
    QSignalSpy left(&rest, &HoverRest::left);
    rest.pointedAt(3);
    rest.pointedAt(4);  // moved on before the time: only 4 counts
    ASSERT_TRUE(rested.wait(5000));
    EXPECT_EQ(rested.count(), 1);
    EXPECT_EQ(rested[0][0].toInt(), 4);
    EXPECT_EQ(rest.restingOn(), 4);
    rest.pointedAt(4);  // the same label: nothing
    EXPECT_EQ(left.count(), 0);
    rest.pointedAt(-1);
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(rest.restingOn(), -1);
}

}  // namespace
