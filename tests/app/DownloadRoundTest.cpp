// A round of downloads of the sources shown: several at a time, one per
// server, within a time limit, against real HTTP servers on 127.0.0.1.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <memory>

#include "app/DownloadRound.h"
#include "app/NewsFeed.h"
#include "settings/Settings.h"
#include "tests/support/ScriptedHttpServer.h"
#include "tests/support/TempFolder.h"

namespace {

using downloadround::nextToStart;

TEST(DownloadRound, TheNextDownloadIsTheFirstWhoseServerIsFree) {
    const std::vector<QString> a_b_a = {"a:80", "b:80", "a:80"};
    const struct {
        std::vector<QString> waiting, busy;
        int running;
        std::optional<std::size_t> next;
    } cases[] = {
        {a_b_a, {}, 0, 0},
        {a_b_a, {"a:80"}, 1, 1},
        {a_b_a, {"a:80", "b:80"}, 2, std::nullopt},
        {{"c:80"}, {"a:80", "b:80", "d:80"}, 3, 0},
        {{"e:80"}, {"a:80", "b:80", "c:80", "d:80"}, 4, std::nullopt},  // four at most
        {{}, {}, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextToStart(c.waiting, c.busy, c.running), c.next)
            << c.waiting.size() << " waiting, " << c.running << " running";
}

TEST(DownloadRound, AServerIsItsHostAndPort) {
    using downloadround::serverOf;
    EXPECT_EQ(serverOf("http://News.Example/a.xml"), serverOf("http://news.example:80/b.rss"));
    EXPECT_EQ(serverOf("https://news.example/a.xml"), "news.example:443");
    EXPECT_NE(serverOf("http://127.0.0.1:8001/a"), serverOf("http://127.0.0.1:8002/a"));
    EXPECT_EQ(serverOf("not an address"), "not an address");
}

QByteArray feed(const char* title, const char* headline) {
    return QByteArray("<rss><channel><title>") + title + "</title><item><title>" + headline +
           "</title><link>https://e.x/</link></item></channel></rss>\r\n";
}

// Three sources on three servers, the second trickling a byte a second: the
// other two come in while it runs, and the round ends at its limit with the
// trickling source's copy kept and its failure named.
TEST(DownloadRound, ATricklingSourceHoldsNoOtherAndTheRoundEndsAtItsLimit) {
    ScriptedHttpServer first, trickling, third;
    ASSERT_TRUE(first.isListening() && trickling.isListening() && third.isListening());
    first.put("a.xml", feed("Alpha", "A one"));
    trickling.put("b.xml", feed("Beta", "B one"));
    third.put("c.xml", feed("Gamma", "C one"));
    TempFolder folder;
    folder.write("settings.dat", "[Feed]\r\nnum=3\r\n1a=" + first.url("/a.xml").toUtf8() +
                                     "\r\n2a=" + trickling.url("/trickle-file/b.xml").toUtf8() +
                                     "\r\n3a=" + third.url("/c.xml").toUtf8() +
                                     "\r\n[Load]\r\nfeed=1\r\nsources=1,2,3\r\n");
    const QByteArray kept = feed("Kept", "K one");
    folder.write("feed2.xml", kept);

    NewsFeed news(folder.settings(), folder.path(), nullptr, std::chrono::seconds(4));
    std::vector<NewsFeed::Arrival> arrivals;
    QObject::connect(&news, &NewsFeed::ready,
                     [&](NewsFeed::Arrival arrival) { arrivals.push_back(arrival); });
    const auto read = [&](std::size_t place) {
        return news.sources()[place].text.state == feedfile::Contents::State::Read &&
               news.sources()[place].text.failure.isEmpty() &&
               news.sources()[place].text.address.isValid();
    };
    news.start();
    ASSERT_EQ(news.sources().size(), 3u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return read(0) && read(2); }, 10000));
    EXPECT_TRUE(news.isDownloading()) << "the round waited for the trickling source";
    EXPECT_EQ(arrivals, (std::vector<NewsFeed::Arrival>{NewsFeed::Arrival::AtOnce,
                                                        NewsFeed::Arrival::IntoABlankStrip,
                                                        NewsFeed::Arrival::IntoABlankStrip}));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !news.isDownloading(); }, 30000));
    EXPECT_EQ(news.sources()[1].text.failure, "timed out");
    EXPECT_EQ(news.sources()[1].text.feed.channelTitle, "Kept");
    EXPECT_EQ(folder.read("feed2.xml"), kept);
    EXPECT_EQ(folder.read("feed3.xml"), feed("Gamma", "C one"));
    EXPECT_EQ(arrivals.back(), NewsFeed::Arrival::WithLabelZero);
    EXPECT_EQ(arrivals.size(), 4u);
}

// A measurement, run by hand (--gtest_also_run_disabled_tests): a round of
// 100 sources on 25 servers, four of them, on four servers, trickling a byte a
// second, with the program's own limit. Prints when the first source came in,
// when each trickling one ended, and when the round did. With
// FEEDLARK_MEASURE_ONE_AFTER_THE_OTHER set, every source is on one server and
// the limit is ten minutes: the downloads run one after the other, as they
// did before rounds.
// A server's Retry-After keeps every source of it from being asked until then,
// in this round, in the next and after a restart.
TEST(DownloadRound, AServerThatAsksToWaitIsNotAskedUntilThen) {
    const struct {
        const char* name;
        QByteArray after;  // the Retry-After value, as a query
        long status;
    } cases[] = {
        {"seconds", "after=3600", 429},
        {"an HTTP date",
         "after=" + QUrl::toPercentEncoding(QDateTime::currentDateTimeUtc().addSecs(3600).toString(
                        "ddd, dd MMM yyyy hh:mm:ss 'GMT'")),
         503},
        {"no Retry-After on 429", "", 429},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server;
        ASSERT_TRUE(server.isListening());
        server.put("b.xml", "<rss><channel><title>B</title></channel></rss>\r\n");
        TempFolder folder;
        const QString held = server.url("/retry/" + QString::number(c.status) + "?" + c.after);
        folder.write("settings.dat", "[Feed]\r\nnum=2\r\n1a=" + held.toUtf8() +
                                         "\r\n2a=" + server.url("/b.xml").toUtf8() +
                                         "\r\n[Load]\r\nfeed=1\r\nsources=1,2\r\n");
        for (int run = 0; run < 2; ++run) {  // the second run is a restart
            SCOPED_TRACE(run);
            NewsFeed news(folder.settings(), folder.path());
            news.start();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !news.isDownloading(); }));
            ASSERT_EQ(news.sources().size(), 2u);
            for (const NewsFeed::Source& source : news.sources())
                EXPECT_TRUE(
                    source.text.failure.startsWith(QStringLiteral("HTTP %1, until ").arg(c.status)))
                    << source.text.failure.toStdString();
        }
        // The first source was asked once (the size probe); the second never.
        EXPECT_EQ(server.requests("/retry/").size(), 1u);
        EXPECT_TRUE(server.requests("/b.xml").empty());
    }
}

// An answer that is no feed (a captive portal's page) never replaces a cached
// copy that is one; the label names why. Without a copy that is a feed, the
// answer is kept.
TEST(DownloadRound, AnAnswerThatIsNoFeedKeepsTheCachedFeed) {
    const QByteArray cachedFeed = "<rss><channel><title>Kept</title></channel></rss>\r\n";
    const struct {
        const char* name;
        QByteArray cached;
        bool replaced;
    } cases[] = {
        {"a cached feed", cachedFeed, false},
        {"a cached page", "<html>old page</html>", true},
        {"no cached copy", QByteArray(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server;
        ASSERT_TRUE(server.isListening());
        const QByteArray portal = "<html><body>Log in to the hotel network</body></html>";
        server.put("portal.html", portal);
        TempFolder folder;
        folder.write("settings.dat",
                     "[Feed]\r\nnum=1\r\n1a=" + server.url("/portal.html").toUtf8() +
                         "\r\n[Load]\r\nfeed=1\r\n");
        if (!c.cached.isNull())
            folder.write("feed.xml", c.cached);
        NewsFeed news(folder.settings(), folder.path());
        news.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !news.isDownloading(); }));
        EXPECT_EQ(folder.read("feed.xml"), c.replaced ? portal : c.cached);
        EXPECT_EQ(news.sources().front().text.failure,
                  c.replaced ? QString() : QStringLiteral("no news feed"));
    }
}

TEST(DownloadRound, DISABLED_MeasureAHundredSourcesFourTrickling) {
    const bool oneAfterTheOther = qEnvironmentVariableIsSet("FEEDLARK_MEASURE_ONE_AFTER_THE_OTHER");
    std::vector<std::unique_ptr<ScriptedHttpServer>> servers(oneAfterTheOther ? 1 : 25);
    for (auto& server : servers) {
        server = std::make_unique<ScriptedHttpServer>();
        ASSERT_TRUE(server->isListening());
    }
    QByteArray big = "<rss><channel><title>T</title>";
    for (int i = 0; i < 40; ++i)
        big += "<item><title>Headline " + QByteArray::number(i) + "</title></item>";
    big += "</channel></rss>";
    std::vector<DownloadRound::Job> jobs;
    TempFolder folder;
    for (int n = 0; n < 100; ++n) {
        ScriptedHttpServer& server = *servers[std::size_t(n) % servers.size()];
        server.put(QStringLiteral("f%1.xml").arg(n), big);
        const bool trickles = n == 3 || n == 29 || n == 55 || n == 81;
        jobs.push_back(
            {server.url(QStringLiteral("/%1f%2.xml").arg(trickles ? "trickle-file/" : "").arg(n)),
             folder.file(QStringLiteral("feed%1.xml").arg(n))});
    }
    DownloadOptions options;  // as the program downloads a feed
    options.slowestBytesPerSecond = 10;
    options.stallTimeout = std::chrono::seconds(60);
    options.totalTimeout = std::chrono::minutes(10);
    DownloadRound round(oneAfterTheOther ? std::chrono::minutes(10) : DownloadRound::kLimit);
    QElapsedTimer clock;
    int firstMs = -1;
    QObject::connect(&round, &DownloadRound::jobFinished,
                     [&](std::size_t index, bool complete, const DownloadFailure& failure) {
                         if (complete && firstMs < 0)
                             firstMs = int(clock.elapsed());
                         if (!complete)
                             std::printf("source %zu ended after %lld ms: %s (%s)\n", index + 1,
                                         clock.elapsed(), qUtf8Printable(failure.reason),
                                         qUtf8Printable(failure.detail));
                     });
    clock.start();
    round.start(jobs, options);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !round.isRunning(); }, 700000));
    std::printf("first source after %d ms; round ended after %lld ms\n", firstMs, clock.elapsed());
}

}  // namespace
