// The reading state: what names an item, which headlines are new and read,
// and seen.dat (round trip, bound, damage, another program writing it).
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QFile>
#include <QProcess>
#include <atomic>
#include <thread>

#include "app/ChainMarks.h"
#include "app/ReadingState.h"
#include "app/SeenFile.h"
#include "app/SeenStore.h"
#include "tests/support/TempFolder.h"

namespace {

using Mark = ReadingState::Mark;
const QString kSource = QStringLiteral("https://news.example/feed.xml");

TEST(ItemIdentity, GuidElseLinkElseCaption) {
    struct Case {
        const char* guid;
        const char* link;
        const char* caption;
        const char* identity;
    };
    const Case cases[] = {
        {"urn:1", "https://a/1", "One", "urn:1"},
        {"", "https://a/1", "One", "https://a/1"},
        {"", "", "One", "One"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        headlines::Headline item;
        item.guid = c.guid;
        item.link = c.link;
        item.caption = c.caption;
        EXPECT_EQ(chainmarks::identityOf(item), QString(c.identity)) << c.caption;
    }
}

TEST(ReadingState, TheFirstDownloadMarksNothingALaterOneMarksWhatItBrought) {
    ReadingState state;
    EXPECT_EQ(state.markOf(kSource, "a"), Mark::None);  // an unknown source
    const QString first[] = {"a", "b"};
    state.takeDownload(kSource, first);
    EXPECT_EQ(state.markOf(kSource, "a"), Mark::None);
    EXPECT_EQ(state.markOf(kSource, "c"), Mark::New);  // what a download would bring
    const QString second[] = {"c", "a", "d"};
    state.takeDownload(kSource, second);
    EXPECT_EQ(state.markOf(kSource, "c"), Mark::New);
    EXPECT_EQ(state.markOf(kSource, "d"), Mark::New);
    EXPECT_EQ(state.markOf(kSource, "a"), Mark::None);
    // The same download again changes nothing.
    state.takeDownload(kSource, second);
    EXPECT_EQ(state.markOf(kSource, "c"), Mark::New);
    state.markSeen(kSource, "c");
    EXPECT_EQ(state.markOf(kSource, "c"), Mark::None);
    state.markRead(kSource, "d");
    EXPECT_EQ(state.markOf(kSource, "d"), Mark::Read);
    // Another source is apart.
    EXPECT_EQ(state.markOf("https://other.example/", "d"), Mark::None);
    EXPECT_EQ(state.markOf(kSource, ""), Mark::None);
}

TEST(ReadingState, KeepsTheLastItemsOfEachSourceAndTheLastSources) {
    ReadingState state;
    std::vector<QString> identities;
    for (std::size_t i = 0; i < ReadingState::kItemsPerSource + 10; ++i)
        identities.push_back(QString::number(i));
    state.takeDownload(kSource, {identities.data(), 1});
    state.markRead(kSource, "0");
    state.takeDownload(kSource, identities);
    const std::vector<seenfile::Source> kept = state.sources();
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_EQ(kept[0].items.size(), ReadingState::kItemsPerSource);
    // The oldest went, the last downloaded are kept in their order.
    EXPECT_EQ(kept[0].items.front().identity, "10");
    EXPECT_EQ(kept[0].items.back().identity, QString::number(identities.size() - 1));

    ReadingState many;
    for (std::size_t i = 0; i < ReadingState::kSourcesKept + 5; ++i)
        many.takeDownload(QString::number(i), {identities.data(), 1});
    const std::vector<seenfile::Source> sources = many.sources();
    ASSERT_EQ(sources.size(), ReadingState::kSourcesKept);
    EXPECT_EQ(sources.front().address, "5");
}

TEST(SeenFile, RoundTripsAnyTextAndRefusesWhatIsNotOurs) {
    const std::vector<seenfile::Source> sources = {
        {"https://a.example/feed?x=1&y=2",
         {{"tag:a,2024:1", seenfile::ItemState::Known},
          {"A caption with blanks\nand a %", seenfile::ItemState::New},
          {"https://a.example/ü", seenfile::ItemState::Read}}},
        {"file name with blank", {}},
    };
    const QByteArray text = seenfile::serialize(sources);
    EXPECT_EQ(seenfile::parse(text), sources);
    EXPECT_EQ(seenfile::parse("feedlark-seen 1\n"), std::vector<seenfile::Source>{});

    const char* refused[] = {
        "",
        "feedlark-seen 1",                    // cut before its end
        "feedlark-seen 2\n",                  // another version
        "[Settings]\r\nspeed=5\r\n",          // another file
        "feedlark-seen 1\nk a\n",             // an item before its source
        "feedlark-seen 1\nS a\nx b\n",        // an unknown flag
        "feedlark-seen 1\nS a\nk \n",         // an empty identity
        "feedlark-seen 1\nS a\nk b c\n",      // a blank inside a field
        "feedlark-seen 1\nS a\nk b\nS a\nk",  // cut in a line
    };
    for (const char* text : refused)
        EXPECT_FALSE(seenfile::parse(text).has_value()) << text;
}

TEST(SeenStore, KeepsTheStateAcrossARestart) {
    TempFolder folder;
    const QString file = folder.file("seen.dat");
    {
        SeenStore store(file);
        const QString download[] = {"a", "b"};
        store.state().takeDownload(kSource, download);
        store.state().markRead(kSource, "b");
        store.changed();
    }  // written as it goes
    SeenStore again(file);
    EXPECT_EQ(again.state().markOf(kSource, "a"), Mark::None);
    EXPECT_EQ(again.state().markOf(kSource, "b"), Mark::Read);
    EXPECT_EQ(again.state().markOf(kSource, "c"), Mark::New);
}

TEST(SeenStore, WritesAtMostOnceAnIntervalWhileItChanges) {
    TempFolder folder;
    const QString file = folder.file("seen.dat");
    SeenStore store(file, nullptr, 60'000);
    const QString download[] = {"a"};
    store.state().takeDownload(kSource, download);
    store.changed();
    EXPECT_FALSE(QFile::exists(file));  // not before the interval
    store.saveNow();
    EXPECT_TRUE(QFile::exists(file));
}

TEST(SeenStore, SetsADamagedFileAsideAndStartsEmpty) {
    TempFolder folder;
    const QString file = folder.file("seen.dat");
    folder.write("seen.dat", "feedlark-seen 1\nS https://a\nk one\nk two");  // cut short
    testing::internal::CaptureStderr();
    {
        SeenStore store(file);
        EXPECT_EQ(store.state().markOf("https://a", "one"), Mark::None);
        EXPECT_TRUE(store.state().sources().empty());
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("seen.dat.damaged"), std::string::npos) << said;
    EXPECT_EQ(folder.read("seen.dat.damaged"), "feedlark-seen 1\nS https://a\nk one\nk two");
    // Reading alone, as --headlines does, leaves the file where it is.
    folder.write("seen.dat", "not ours\n");
    EXPECT_TRUE(SeenStore::read(file).sources().empty());
    EXPECT_EQ(folder.read("seen.dat"), "not ours\n");
}

TEST(SeenStore, AReaderNeverSeesHalfOfAnotherProgramsWrite) {
    // Another program writes the file again and again while we read it: every
    // read finds a whole file, the old one or the new.
    TempFolder folder;
    const QString file = folder.file("seen.dat");
    std::vector<QString> identities;
    for (int i = 0; i < 3000; ++i)
        identities.push_back(QStringLiteral("https://a.example/story/%1").arg(i));
    SeenStore writer(file);
    writer.state().takeDownload(kSource, identities);
    writer.saveNow();
    std::atomic<bool> done = false;
    std::thread reader([&] {
        int reads = 0;
        while (!done || reads < 20) {
            QByteArray bytes;
            QFile in(file);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            bytes = in.readAll();
            ASSERT_TRUE(seenfile::parse(bytes).has_value()) << "read " << reads;
            ++reads;
        }
    });
    for (int round = 0; round < 30; ++round) {
        writer.state().markRead(kSource, identities[std::size_t(round)]);
        writer.saveNow();
    }
    done = true;
    reader.join();
}

}  // namespace
