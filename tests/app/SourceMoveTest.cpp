// A source that moved for good: a permanent redirect (301, 308) to the same
// new address in two rounds in a row stores that address as the source's
// own; a temporary one (302, 307) never does. Against a real HTTP server on
// 127.0.0.1 whose redirect leads wherever a file of the test says.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QTest>

#include "app/DownloadRound.h"
#include "app/NewsFeed.h"
#include "settings/Settings.h"
#include "tests/support/ScriptedHttpServer.h"
#include "tests/support/TempFolder.h"

namespace {

QByteArray feed(const char* headline) {
    return QByteArray("<rss><channel><title>T</title><item><title>") + headline +
           "</title></item></channel></rss>\r\n";
}

// One round of the sources shown, by a ticker started afresh on `folder`.
void runRound(TempFolder& folder) {
    NewsFeed news(folder.settings(), folder.path());
    news.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !news.isDownloading(); }));
}

TEST(SourceMove, APermanentRedirectSeenTwiceToOneAddressStoresIt) {
    const struct {
        const char* name;
        int status;
        const char* secondTarget;  // where the redirect leads in the second round
        bool stored;
    } cases[] = {
        {"301 twice", 301, "/validated/a.xml", true},
        {"308 twice", 308, "/validated/a.xml", true},
        {"301 to two addresses", 301, "/validated/b.xml", false},
        {"302 twice", 302, "/validated/a.xml", false},
        {"307 twice", 307, "/validated/a.xml", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server;
        ASSERT_TRUE(server.isListening());
        server.put("a.xml", feed("A"));
        server.put("b.xml", feed("B"));
        server.put("to.txt", server.url("/validated/a.xml").toUtf8());
        const QString moving = server.url(QStringLiteral("/relocated/%1/to.txt").arg(c.status));
        TempFolder folder;
        folder.write("settings.dat", "[Feed]\r\nnum=2\r\n1a=" + server.url("/b.xml").toUtf8() +
                                         "\r\n2a=" + moving.toUtf8() + "\r\n[Load]\r\nfeed=2\r\n");
        const auto storedAddress = [&] {
            return QString::fromStdString(folder.settings().read("Feed", "2a", ""));
        };

        runRound(folder);
        EXPECT_EQ(storedAddress(), moving) << "a first redirect changes nothing";
        EXPECT_EQ(folder.read("feed.xml"), feed("A"));
        server.put("to.txt", server.url(c.secondTarget).toUtf8());
        runRound(folder);
        const QString expected = c.stored ? server.url(c.secondTarget) : moving;
        EXPECT_EQ(storedAddress(), expected);
        EXPECT_EQ(folder.settings().read("Feed", "1a", ""), server.url("/b.xml").toStdString())
            << "no other source changes";

        // The next round asks where the source is stored, with the validators
        // of the copy it brought from there.
        const std::size_t redirects = server.requests("/relocated/").size();
        const std::size_t asked = server.requests(c.secondTarget).size();
        runRound(folder);
        EXPECT_EQ(server.requests("/relocated/").size(), redirects + (c.stored ? 0 : 2));
        const std::vector<LoggedRequest> requests = server.requests(c.secondTarget);
        ASSERT_GT(requests.size(), asked);
        EXPECT_FALSE(requests.back().ifNoneMatch.isEmpty());
    }
}

// A move to a page that is no feed (a portal's, sent after a 301 on the way)
// never becomes the source's address.
TEST(SourceMove, AMoveToAPageThatIsNoFeedIsNotStored) {
    ScriptedHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.put("portal.html", "<html><body>Log in to the hotel network</body></html>");
    server.put("to.txt", server.url("/portal.html").toUtf8());
    const QString moving = server.url("/relocated/301/to.txt");
    TempFolder folder;
    folder.write("settings.dat", "[Feed]\r\nnum=1\r\n1a=" + moving.toUtf8() + "\r\n");
    for (int round = 0; round < 3; ++round)
        runRound(folder);
    EXPECT_EQ(folder.settings().read("Feed", "1a", ""), moving.toStdString());
}

TEST(SourceMove, AMoveLastsUnlessItLeavesHttps) {
    const struct {
        const char* from;
        const char* to;
        bool lasting;
    } cases[] = {
        {"http://e.x/a.xml", "http://e.x/b.xml", true},
        {"http://e.x/a.xml", "https://e.x/a.xml", true},
        {"https://e.x/a.xml", "https://f.x/a.xml", true},
        {"HTTPS://e.x/a.xml", "https://e.x/b.xml", true},
        {"https://e.x/a.xml", "http://e.x/a.xml", false},
        {"https://e.x/a.xml", "ftp://e.x/a.xml", false},
        {"http://e.x/a.xml", "http://e.x/a.xml", false},
        {"http://e.x/a.xml", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(downloadround::isLastingMove(c.from, c.to), c.lasting);
    }
}

// A source whose address the user changed meanwhile keeps the user's address.
TEST(SourceMove, AnAddressChangedMeanwhileIsKept) {
    ScriptedHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.put("a.xml", feed("A"));
    server.put("to.txt", server.url("/a.xml").toUtf8());
    const QString moving = server.url("/relocated/301/to.txt");
    TempFolder folder;
    folder.write("settings.dat", "[Feed]\r\nnum=1\r\n1a=" + moving.toUtf8() + "\r\n");
    runRound(folder);
    NewsFeed news(folder.settings(), folder.path());
    news.start();
    ASSERT_TRUE(folder.settings().write("Feed", "1a", "http://127.0.0.1:9/mine.xml"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !news.isDownloading(); }));
    EXPECT_EQ(folder.settings().read("Feed", "1a", ""), "http://127.0.0.1:9/mine.xml");
}

}  // namespace
