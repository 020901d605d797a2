// Switching the news source: the download from a real HTTP server on
// 127.0.0.1, the new headlines, the recorded choice, and choices made while a
// download runs; several sources shown together.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include "app/gui/HeadlineStrip.h"
#include "app/gui/frmmain.h"
#include "feed/HeadlineCaptions.h"
#include "options/gui/PopupMenu.h"
#include "options/gui/frmoption.h"
#include "settings/Settings.h"
#include "tests/support/ScriptedHttpServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TickerLoad.h"

namespace {

QByteArray feed(const char* title, std::initializer_list<const char*> headlines) {
    QByteArray text = QByteArray("<rss><channel><title>") + title + "</title>\r\n";
    for (const char* headline : headlines)
        text +=
            QByteArray("<item><title>") + headline + "</title><link>https://e.x/</link></item>\r\n";
    return text + "</channel></rss>\r\n";
}

class SourceSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isListening());
        server.put("a.xml", feed("Alpha", {"A one", "A two"}));
        server.put("b.xml", feed("Beta", {"B one"}));
        server.put("c.xml", feed("Gamma", {"C one", "C two", "C three"}));
        server.put("d.xml", feed("Delta", {"D one"}));
    }
    // Sources 1 to n at these paths of the server, and `load` of the
    // [Load] section; by default source 1 is current and shown alone.
    void start(std::initializer_list<const char*> paths, const QByteArray& load = {}) {
        QByteArray file = "[Feed]\r\nnum=" + QByteArray::number(qsizetype(paths.size())) + "\r\n";
        int number = 0;
        for (const char* path : paths) {
            ++number;
            file += QByteArray::number(number) + "=Source " + QByteArray::number(number) + "\r\n" +
                    QByteArray::number(number) + "a=" + server.url(path).toUtf8() + "\r\n";
        }
        folder.write("settings.dat", file + "[Load]\r\n" + load);
        if (!QFileInfo::exists(folder.file("feed.xml")))
            folder.write("feed.xml", feed("Cached", {"Cached one"}));
        EXPECT_TRUE(loadTicker(ticker));
        ticker.scrollTimer().stop();
        settle();
    }
    // Waits until no download runs or waits any more.
    void settle() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ticker.newsFeed().isDownloading(); }, 10000));
    }
    QStringList headlines() {
        QStringList captions;
        for (int i = 1; i < ticker.strip()->labelCount(); ++i)
            captions << ticker.strip()->label(i).caption;
        return captions;
    }
    QStringList captions() {
        QStringList captions;
        for (int i = 0; i < ticker.strip()->labelCount(); ++i)
            captions << ticker.strip()->label(i).caption;
        return captions;
    }
    std::vector<bool> menuTicks() {
        std::vector<bool> ticks;
        for (QAction* entry : ticker.popupMenu().newsSourceEntries())
            ticks.push_back(entry->isChecked());
        return ticks;
    }
    std::string currentSource() { return folder.settings().read("Load", "feed", "(missing)"); }

    ScriptedHttpServer server;
    TempFolder folder;
    frmmain ticker{folder.settings(), folder.path()};
};

TEST_F(SourceSwitch, ShowsTheChosenSourceAndRecordsIt) {
    start({"/a.xml", "/b.xml"});
    ticker.MNU(2);
    settle();
    EXPECT_EQ(headlines(), QStringList({"B one"}));
    EXPECT_TRUE(ticker.strip()->label(0).caption.endsWith("Beta"));
    EXPECT_EQ(folder.read("feed.xml"), feed("Beta", {"B one"}));
    EXPECT_EQ(currentSource(), "2");
}

TEST_F(SourceSwitch, MenuEntrySwitchesOnceTheMenuHasClosed) {
    start({"/a.xml", "/b.xml", "/c.xml"});
    ticker.popupMenu().newsSourceEntries()[3]->trigger();
    EXPECT_NE(currentSource(), "3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentSource() == "3"; }));
    EXPECT_EQ(headlines(), QStringList({"C one", "C two", "C three"}));
}

TEST_F(SourceSwitch, FailedDownloadKeepsTheCachedFeed) {
    start({"/a.xml", "/missing.xml"});
    ticker.MNU(1);
    settle();
    ticker.MNU(2);
    settle();
    EXPECT_EQ(headlines(), QStringList({"A one", "A two"}));
    EXPECT_EQ(currentSource(), "2");
    // The label says when the headlines shown were downloaded, and that the last attempt failed.
    const QString downloaded =
        headlines::timeOfDay(QFileInfo(folder.file("feed.xml")).lastModified().time(), QLocale());
    EXPECT_EQ(ticker.strip()->label(0).caption, "Updated at " + downloaded + " (not found)  Alpha");
}

TEST_F(SourceSwitch, ChoicesDuringASwitchCollapseToTheLatest) {
    start({"/a.xml", "/slow-file/b.xml", "/c.xml", "/d.xml"});
    bool choseDuringDownload = false;
    QTimer::singleShot(100, [&] {
        choseDuringDownload = ticker.newsFeed().isDownloading();
        ticker.MNU(3);
        ticker.MNU(4);
        // Neither runs inside the running download.
        EXPECT_EQ(currentSource(), "(missing)");
    });
    ticker.MNU(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentSource() == "4"; }, 10000));
    settle();
    EXPECT_TRUE(choseDuringDownload);
    EXPECT_EQ(headlines(), QStringList({"D one"}));
    EXPECT_EQ(currentSource(), "4");
    const QStringList asked = server.requestedPaths();
    EXPECT_TRUE(asked.contains("/slow-file/b.xml"));
    EXPECT_TRUE(asked.contains("/d.xml"));
    EXPECT_FALSE(asked.contains("/c.xml")) << asked.join(' ').toStdString();
}

TEST_F(SourceSwitch, ChoiceDuringTheStartUpDownloadWaitsForIt) {
    folder.write("settings.dat",
                 "[Feed]\r\nnum=2\r\n1a=" + server.url("/slow-file/a.xml").toUtf8() +
                     "\r\n2a=" + server.url("/b.xml").toUtf8() + "\r\n");
    EXPECT_TRUE(loadTicker(ticker));
    ticker.scrollTimer().stop();
    ASSERT_TRUE(ticker.newsFeed().isDownloading());
    ticker.MNU(2);
    EXPECT_EQ(currentSource(), "(missing)");
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentSource() == "2"; }, 10000));
    EXPECT_EQ(headlines(), QStringList({"B one"}));
    EXPECT_TRUE(server.requestedPaths().contains("/slow-file/a.xml"));
}

TEST_F(SourceSwitch, TickedSourcesRunTogetherAndAFailedOneKeepsItsCopy) {
    // Cached copies without headlines, so that the refreshed chain takes over at once.
    folder.write("feed.xml", feed("Cached", {}));
    folder.write("feed2.xml", feed("Kept", {}));
    start({"/a.xml", "/missing.xml", "/c.xml"}, "sources=1,2,3\r\n");
    const QStringList shown = captions();
    ASSERT_EQ(shown.size(), 8) << shown.join(" | ").toStdString();
    EXPECT_EQ(shown.mid(1, 2), QStringList({"A one", "A two"}));
    EXPECT_EQ(shown.mid(5), QStringList({"C one", "C two", "C three"}));
    for (int label : {0, 3, 4})
        EXPECT_TRUE(ticker.strip()->label(label).bold) << label;
    EXPECT_TRUE(shown[0].endsWith("Alpha"));
    EXPECT_TRUE(shown[3].endsWith(" (not found)  Kept")) << shown[3].toStdString();
    EXPECT_TRUE(shown[4].endsWith("Gamma"));
    // One transfer after the other, in list order; each source in its own file.
    QStringList asked = server.requestedPaths();
    asked.removeDuplicates();  // a download may ask twice
    EXPECT_EQ(asked, QStringList({"/a.xml", "/missing.xml", "/c.xml"}));
    EXPECT_EQ(folder.read("feed.xml"), feed("Alpha", {"A one", "A two"}));
    EXPECT_EQ(folder.read("feed2.xml"), feed("Kept", {}));
    EXPECT_EQ(folder.read("feed3.xml"), feed("Gamma", {"C one", "C two", "C three"}));
    EXPECT_EQ(menuTicks(), (std::vector<bool>{false, true, true, true}));
}

TEST_F(SourceSwitch, MenuChoiceShowsThatSourceAlone) {
    start({"/a.xml", "/b.xml", "/c.xml"}, "sources=1,2\r\n");
    ticker.MNU(3);
    settle();
    EXPECT_EQ(headlines(), QStringList({"C one", "C two", "C three"}));
    EXPECT_EQ(currentSource(), "3");
    EXPECT_EQ(folder.settings().read("Load", "sources", "(missing)"), "");
    EXPECT_EQ(menuTicks(), (std::vector<bool>{false, false, false, true}));
}

}  // namespace
