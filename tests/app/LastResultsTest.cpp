// The last result of each source, kept in lastresults.dat: written by a round
// of downloads against a real HTTP server on 127.0.0.1, read back whole,
// tolerant of a damaged file, holding no address.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QTest>

#include "app/NewsFeed.h"
#include "options/LastResults.h"
#include "tests/support/ScriptedHttpServer.h"
#include "tests/support/TempFolder.h"

namespace {

using lastresults::Result;

TEST(LastResults, ARoundKeepsEachSourcesSuccessFailureAndWait) {
    ScriptedHttpServer server, waiting;
    ASSERT_TRUE(server.isListening() && waiting.isListening());
    server.put("a.xml", "<rss><channel><title>A</title></channel></rss>\r\n");
    const QString good = server.url("/a.xml");
    const QString missing = server.url("/status/404");
    const QString held = waiting.url("/retry/429?after=3600");
    TempFolder folder;
    folder.write("settings.dat", "[Feed]\r\nnum=3\r\n1a=" + good.toUtf8() +
                                     "\r\n2a=" + missing.toUtf8() + "\r\n3a=" + held.toUtf8() +
                                     "\r\n[Load]\r\nfeed=1\r\nsources=1,2,3\r\n");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    NewsFeed news(folder.settings(), folder.path());
    news.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !news.isDownloading(); }));

    const lastresults::Results results = lastresults::read(lastresults::fileIn(folder.path()));
    const Result fetched = lastresults::of(results, good);
    EXPECT_GE(fetched.lastSuccess, before);
    EXPECT_TRUE(fetched.failure.isEmpty());
    EXPECT_FALSE(fetched.retryUntil.isValid());
    const Result notFound = lastresults::of(results, missing);
    EXPECT_FALSE(notFound.lastSuccess.isValid());
    EXPECT_EQ(notFound.failure, "not found");
    const Result asked = lastresults::of(results, held);
    // The reason as the strip's label names it, with the end of the wait.
    EXPECT_EQ(asked.failure, news.sources()[2].text.failure);
    EXPECT_TRUE(asked.failure.startsWith("HTTP 429, until ")) << asked.failure.toStdString();
    EXPECT_NEAR(double(asked.retryUntil.toSecsSinceEpoch()),
                double(QDateTime::currentSecsSinceEpoch() + 3600), 60);

    // A restart shows each reason from the start, before its round has ended.
    NewsFeed restarted(folder.settings(), folder.path());
    restarted.start();
    ASSERT_EQ(restarted.sources().size(), 3u);
    EXPECT_TRUE(restarted.sources()[0].text.failure.isEmpty());
    EXPECT_EQ(restarted.sources()[1].text.failure, "not found");
    EXPECT_EQ(restarted.sources()[2].text.failure, asked.failure);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !restarted.isDownloading(); }));
}

TEST(LastResults, ChangesKeepEveryFieldAndNoAddress) {
    TempFolder folder;
    const QString file = lastresults::fileIn(folder.path());
    const QString secret = "http://user:secret@127.0.0.1/feed.xml";
    const Result first{QDateTime::fromSecsSinceEpoch(1700000000),
                       "odd\treason\n% \u00e9",
                       {},
                       lastresults::digestOf("http://127.0.0.1/new.xml")};
    const Result second{
        {}, "HTTP 503, until 10:00:00", QDateTime::fromSecsSinceEpoch(1800000000), {}};
    ASSERT_TRUE(lastresults::change(file, secret, [&](Result& result) { result = first; }));
    ASSERT_TRUE(lastresults::change(file, "ftp://e.x/f", [&](Result& result) {
        EXPECT_EQ(result, Result()) << "a source not seen before starts empty";
        result = second;
    }));
    const lastresults::Results results = lastresults::read(file);
    EXPECT_EQ(results.size(), 2u);
    EXPECT_EQ(lastresults::of(results, secret), first);
    EXPECT_EQ(lastresults::of(results, "ftp://e.x/f"), second);
    EXPECT_EQ(lastresults::of(results, "http://elsewhere/"), Result());
    EXPECT_FALSE(folder.read("lastresults.dat").contains("secret"));
    EXPECT_FALSE(folder.read("lastresults.dat").contains("127.0.0.1"));
}

// Whatever the file holds, the lines that read stay and the rest is left out;
// the next change writes a whole file again.
TEST(LastResults, ADamagedFileKeepsTheLinesThatRead) {
    const QByteArray digest = lastresults::digestOf("http://e.x/a");
    const QByteArray good = digest + "\t1700000000\t0\t-\t1700000000\tnot%20found\n";
    const struct {
        const char* name;
        QByteArray content;
        bool goodKept;
    } cases[] = {
        {"good alone", good, true},
        {"cut in its last line", good + digest.left(20), true},
        {"binary noise around", "\x00\xff\x01\n" + good + QByteArray(300, '\x7f'), true},
        {"a field missing", digest + "\t1700000000\t0\t-\tnot%20found\n", false},
        {"a field too many", digest + "\t1\t0\t-\t1\tx\ty\n", false},
        {"no number", digest + "\tsoon\t0\t-\t1\tx\n", false},
        {"no digest", "http://e.x/a\t1\t0\t-\t1\tx\n", false},
        {"a moved-to that is no digest", digest + "\t1\t0\thttp://e.x/b\t1\tx\n", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.write("lastresults.dat", c.content);
        const QString file = lastresults::fileIn(folder.path());
        const Result read = lastresults::of(lastresults::read(file), "http://e.x/a");
        EXPECT_EQ(read.failure, c.goodKept ? "not found" : "");
        ASSERT_TRUE(lastresults::change(file, "http://e.x/b",
                                        [](Result& result) { result.failure = "offline"; }));
        const lastresults::Results after = lastresults::read(file);
        EXPECT_EQ(after.size(), c.goodKept ? 2u : 1u);
        EXPECT_EQ(lastresults::of(after, "http://e.x/b").failure, "offline");
    }
}

TEST(LastResults, DescribedForTheSourceList) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1800000000);
    const QLocale locale = QLocale::c();
    const QString at = locale.toString(now.addSecs(-60).toLocalTime(), QLocale::ShortFormat);
    const QString until = locale.toString(now.addSecs(60).toLocalTime(), QLocale::ShortFormat);
    const struct {
        const char* name;
        Result result;
        QString text;
    } cases[] = {
        {"nothing known", {}, "Not downloaded yet"},
        {"a success", {now.addSecs(-60), {}, {}, {}}, "Last downloaded " + at},
        {"a failure after a success",
         {now.addSecs(-60), "offline", {}, {}},
         "Last downloaded " + at + "\nLast download failed: offline"},
        {"a wait that runs",
         {{}, "HTTP 429", now.addSecs(60), {}},
         "Not downloaded yet\nLast download failed: HTTP 429\n"
         "Its server asked not to be asked before " +
             until},
        {"a wait that ended",
         {{}, "HTTP 429", now.addSecs(-1), {}},
         "Not downloaded yet\nLast download failed: HTTP 429"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lastresults::describe(c.result, now, locale), c.text);
    }
}

}  // namespace
