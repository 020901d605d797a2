// A feed worker that fails the way a worker subverted by a hostile feed
// could (it crashes, hangs or writes garbage once it has staged a download)
// costs its round: the strip goes on, names the failure and keeps the cached
// copy as it was; the next round starts a new worker that works.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QDir>
#include <QTest>

#include "app/NewsFeed.h"
#include "app/StagedCopies.h"
#include "settings/Settings.h"
#include "tests/support/ScriptedHttpServer.h"
#include "tests/support/TempFolder.h"

namespace {

QByteArray feed(const char* title) {
    return QByteArray("<rss><channel><title>") + title + "</title><item><title>" + title +
           " one</title><link>https://e.x/</link></item></channel></rss>\r\n";
}

TEST(FeedWorkerFault, AFailingWorkerCostsItsRoundButNeitherTheStripNorTheCopy) {
    const struct {
        const char* fault;
        const char* reason;
    } cases[] = {
        {"crash", "feed reader crashed"},
        {"hang", "feed reader hung"},
        {"garbage", "feed reader garbled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        ScriptedHttpServer server;
        ASSERT_TRUE(server.isListening());
        server.put("a.xml", feed("New"));
        TempFolder folder;
        folder.write("settings.dat", "[Feed]\r\nnum=1\r\n1a=" + server.url("/a.xml").toUtf8() +
                                         "\r\n[Load]\r\nfeed=1\r\n");
        const QByteArray kept = feed("Kept");
        folder.write("feed.xml", kept);

        qputenv("FEEDLARK_WORKER_FAULT", c.fault);
        // A short round, so that a worker that hangs is given up soon.
        NewsFeed news(folder.settings(), folder.path(), nullptr, std::chrono::seconds(1));
        news.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !news.isDownloading(); }, 30000));
        qunsetenv("FEEDLARK_WORKER_FAULT");
        EXPECT_FALSE(server.requests("/a.xml").empty()) << "the worker downloaded";
        const NewsFeed::Text& shown = news.sources().front().text;
        EXPECT_EQ(shown.failure, c.reason);
        EXPECT_EQ(shown.feed.channelTitle, "Kept");
        EXPECT_EQ(folder.read("feed.xml"), kept);
        EXPECT_TRUE(QDir(stagedcopies::folderIn(folder.path())).isEmpty());

        news.choose(1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !news.isDownloading(); }, 30000));
        EXPECT_EQ(news.sources().front().text.failure, "");
        EXPECT_EQ(news.sources().front().text.feed.channelTitle, "New");
        EXPECT_EQ(folder.read("feed.xml"), feed("New"));
    }
}

}  // namespace
