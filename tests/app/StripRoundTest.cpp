// The strip during a round of downloads, against real HTTP servers on
// 127.0.0.1: with no cached copies, a source that trickles a byte a second
// does not keep the others' headlines off the strip.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QTest>

#include "app/gui/HeadlineStrip.h"
#include "app/gui/frmmain.h"
#include "platform/Twips.h"
#include "tests/support/ScriptedHttpServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TickerLoad.h"

namespace {

QByteArray feed(const char* title, const char* headline) {
    return QByteArray("<rss><channel><title>") + title + "</title><item><title>" + headline +
           "</title><link>https://e.x/</link></item></channel></rss>\r\n";
}

TEST(StripRound, HeadlinesOfTheFirstSourceInComeAtOnceWhileAnotherTrickles) {
    ScriptedHttpServer trickling, fast;
    ASSERT_TRUE(trickling.isListening() && fast.isListening());
    trickling.put("a.xml", feed("Alpha", "A one"));
    fast.put("b.xml", feed("Beta", "B one"));
    TempFolder folder;
    folder.write("settings.dat",
                 "[Feed]\r\nnum=2\r\n1a=" + trickling.url("/trickle-file/a.xml").toUtf8() +
                     "\r\n2a=" + fast.url("/b.xml").toUtf8() +
                     "\r\n[Load]\r\nfeed=1\r\nsources=1,2\r\n");
    frmmain ticker(folder.settings(), folder.path());
    EXPECT_TRUE(loadTicker(ticker));
    ticker.scrollTimer().stop();  // the labels stay where they were put
    const auto captions = [&] {
        QStringList shown;
        for (int i = 0; i < ticker.strip()->labelCount(); ++i)
            shown << ticker.strip()->label(i).caption;
        return shown;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return captions().contains("B one"); }, 10000))
        << captions().join(" | ").toStdString();
    EXPECT_TRUE(ticker.newsFeed().isDownloading()) << "the trickling source is still on its way";
    // Label 0 comes in from the strip's right edge.
    EXPECT_EQ(ticker.strip()->extent(0).left, twips::fromPixels(ticker.strip()->width()));
}

}  // namespace
