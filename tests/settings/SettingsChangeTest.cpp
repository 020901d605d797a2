// Changes of settings.dat as one writer among several programs: each change
// takes the writer lock, starts from the file as it is and replaces it once,
// so that changes made at once by different programs all land.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSignalSpy>
#include <atomic>
#include <thread>

#include "options/NewsSources.h"
#include "options/OpmlImport.h"
#include "options/ShownSources.h"
#include "platform/ProfileStore.h"
#include "platform/WriterLock.h"
#include "settings/Settings.h"
#include "tests/support/TempFolder.h"

namespace {

struct Write {
    const char* section;
    const char* key;
    const char* value;
};

// Our program read the file (and keeps a copy), then another program changed
// it, then ours makes its change: the result holds both.
TEST(SettingsChange, StartsFromTheFileAsAnotherProgramLeftIt) {
    const struct {
        const char* name;
        QByteArray before;
        std::vector<Write> theirs;
        std::vector<Write> ours;
        QByteArray after;
    } cases[] = {
        {"different keys",
         "[Settings]\r\nspeed=5\r\n",
         {{"Settings", "speed", "9"}},
         {{"Load", "feed", "2"}},
         "[Settings]\r\nspeed=9\r\n[Load]\r\nfeed=2\r\n"},
        {"the same key: the later change wins",
         "[Load]\r\nfeed=1\r\n",
         {{"Load", "feed", "2"}, {"Load", "top", "True"}},
         {{"Load", "feed", "3"}},
         "[Load]\r\nfeed=3\r\ntop=True\r\n"},
        {"their new section stays before ours",
         "",
         {{"Feed", "num", "1"}},
         {{"Settings", "1", "255"}, {"Feed", "1", "One"}},
         "[Feed]\r\nnum=1\r\n1=One\r\n[Settings]\r\n1=255\r\n"},
        {"a change that stores what is there writes nothing",
         "[Load]\r\nfeed=1\r\n",
         {{"Load", "feed", "4"}},
         {{"Load", "feed", "4"}},
         "[Load]\r\nfeed=4\r\n"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        if (!c.before.isEmpty())
            folder.write("settings.dat", c.before);
        const Settings& ours = folder.settings();
        ours.read("Load", "feed", "");  // our copy of the file as it was
        ProfileStore otherProgram(false);
        const Settings theirs(otherProgram, ours.filePath());
        for (const Write& w : c.theirs)
            ASSERT_TRUE(theirs.write(w.section, w.key, w.value)) << c.name;
        EXPECT_TRUE(ours.change([&] {
            for (const Write& w : c.ours)
                ours.write(w.section, w.key, w.value);
            return true;
        })) << c.name;
        EXPECT_EQ(folder.read("settings.dat"), c.after) << c.name;
    }
}

TEST(SettingsChange, ReadsInsideAChangeSeeItsOwnWritesAndTheFileIsReplacedOnce) {
    TempFolder folder;
    folder.write("settings.dat", "[Feed]\r\nnum=1\r\n");
    const Settings& settings = folder.settings();
    QSignalSpy changes(&folder.store(), &ProfileStore::fileChanging);
    EXPECT_TRUE(settings.change([&] {
        settings.write(keys::SourceCount, "2");
        EXPECT_EQ(settings.read(keys::SourceCount), "2");
        settings.write("Feed", "2", "Two");
        return true;
    }));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(folder.read("settings.dat"), "[Feed]\r\nnum=2\r\n2=Two\r\n");
}

TEST(SettingsChange, AChangeGivenUpWritesNothingAndLeavesTheOldValues) {
    TempFolder folder;
    const QByteArray before = "[Feed]\r\nnum=1\r\n";
    folder.write("settings.dat", before);
    const Settings& settings = folder.settings();
    QSignalSpy changes(&folder.store(), &ProfileStore::fileChanging);
    EXPECT_FALSE(settings.change([&] {
        settings.write(keys::SourceCount, "7");
        return false;
    }));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(folder.read("settings.dat"), before);
    EXPECT_EQ(settings.read(keys::SourceCount), "1");
}

// A writer that holds the lock is waited for, and what it wrote is kept.
TEST(SettingsChange, WaitsForTheWriterThatHoldsTheLock) {
    TempFolder folder;
    folder.write("settings.dat", "[Feed]\r\nnum=1\r\n");
    const Settings& settings = folder.settings();
    settings.read(keys::SourceCount);  // our copy says one source
    std::atomic<bool> holding = false, ourChangeBegan = false;
    std::thread otherWriter([&] {
        // flock() locks belong to the open file, so a second one in this
        // process stands for another program. It writes as the program does:
        // a new file renamed over the old one.
        WriterLock lock(settings.filePath(), std::chrono::seconds(5));
        ASSERT_TRUE(lock.held());
        holding = true;
        while (!ourChangeBegan)
            std::this_thread::yield();
        // Shows that ours waits: it has begun and cannot have read the file yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        folder.write("settings.new", "[Feed]\r\nnum=2\r\n1=One\r\n2=Two\r\n");
        ASSERT_EQ(::rename(folder.fileString("settings.new").c_str(), settings.filePath().c_str()),
                  0);
    });
    while (!holding)
        std::this_thread::yield();
    ourChangeBegan = true;
    const bool changed = settings.change([&] {
        settings.write(keys::SourceCount,
                       std::to_string(std::stoi(settings.read(keys::SourceCount)) + 1));
        return true;
    });
    otherWriter.join();
    EXPECT_TRUE(changed);
    EXPECT_EQ(folder.read("settings.dat"), "[Feed]\r\nnum=3\r\n1=One\r\n2=Two\r\n");
}

// The system drops the lock of a program that ends, even by a kill.
TEST(SettingsChange, TheLockOfAKilledProgramIsFree) {
    TempFolder folder;
    const std::string file = folder.fileString("settings.dat");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        WriterLock lock(file, std::chrono::milliseconds(0));
        const char held = lock.held() ? 'y' : 'n';
        (void)!::write(ready[1], &held, 1);
        ::pause();
        std::_Exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    EXPECT_FALSE(WriterLock(file, std::chrono::milliseconds(0)).held());
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(WriterLock(file, std::chrono::milliseconds(0)).held());
    EXPECT_TRUE(folder.settings().write(keys::Version, "1.0.1"));
}

// Adding sources goes after those the file holds now, not after those a
// window or an import saw earlier.
TEST(SettingsChange, SourcesAreAddedAfterThoseOfTheFileAsItIs) {
    TempFolder folder;
    folder.write("settings.dat", "[Feed]\r\nnum=1\r\n1=One\r\n1a=http://a/1.xml\r\n");
    const Settings& settings = folder.settings();
    const QList<newssources::Source> seen = newssources::all(settings, "none");
    ProfileStore otherProgram(false);
    const Settings theirs(otherProgram, settings.filePath());
    EXPECT_EQ(newssources::add(theirs, {"Two", "http://b/2.xml"}), newssources::Addition::Added);

    bool written = false;
    const opmlimport::Outcome outcome = opmlimport::importInto(
        settings, {{"Two again", "http://b/2.xml"}, {"Three", "http://c/3.xml"}}, written);
    EXPECT_TRUE(written);
    EXPECT_EQ(outcome.present, 1);
    ASSERT_EQ(outcome.added.size(), 1);
    EXPECT_EQ(newssources::add(settings, {"Four", "http://d/4.xml"}), newssources::Addition::Added);
    EXPECT_EQ(seen.size(), 1);
    EXPECT_EQ(newssources::all(settings, "none"),
              (QList<newssources::Source>{{"One", "http://a/1.xml"},
                                          {"Two", "http://b/2.xml"},
                                          {"Three", "http://c/3.xml"},
                                          {"Four", "http://d/4.xml"}}));
}

TEST(SettingsChange, AFullListTakesNoMoreAndAFileThatCannotBeWrittenSaysSo) {
    TempFolder folder;
    folder.write("settings.dat",
                 "[Feed]\r\nnum=" + QByteArray::number(newssources::kMaxSources) + "\r\n");
    EXPECT_EQ(newssources::add(folder.settings(), {"More", "http://m/m.xml"}),
              newssources::Addition::ListFull);
    EXPECT_EQ(folder.settings().read(keys::SourceCount), "100");

    const std::string inside = folder.fileString("settings.dat") + "/no/settings.dat";
    const Settings nowhere(folder.store(), inside);
    EXPECT_EQ(newssources::add(nowhere, {"One", "http://a/1.xml"}),
              newssources::Addition::NotWritten);
}

// Names are kept as reads give them back: 254 bytes at most, never half a
// character; addresses are kept whole.
TEST(SettingsChange, NamesAreStoredCutAsReadsCutThem) {
    TempFolder folder;
    const Settings& settings = folder.settings();
    const QString longName = QString(300, QChar(0x00E9));  // two bytes each in UTF-8
    const QString address = "http://example.com/" + QString(300, 'x') + ".xml";
    ASSERT_EQ(newssources::add(settings, {longName, address}), newssources::Addition::Added);
    bool written = false;
    opmlimport::importInto(
        settings, {{QString(200, 'a') + QString(100, QChar(0x20AC)), "http://b/"}}, written);
    ASSERT_TRUE(written);
    const QByteArray file = folder.read("settings.dat");
    EXPECT_TRUE(file.contains("\r\n2=" + QString(127, QChar(0x00E9)).toUtf8() + "\r\n"));
    // 200 + 18 bytes of three-byte characters: 54 whole ones are 254 bytes... less one.
    EXPECT_TRUE(file.contains("\r\n3=" + (QString(200, 'a') + QString(18, QChar(0x20AC))).toUtf8() +
                              "\r\n"));
    EXPECT_TRUE(file.contains(address.toUtf8()));
    EXPECT_EQ(newssources::name(settings, 2, ""), QString(127, QChar(0x00E9)));
}

// [Load] "sources" is our own key: read whole, however many sources are ticked.
TEST(SettingsChange, AHundredTickedSourcesAreReadWhole) {
    TempFolder folder;
    QByteArray file = "[Feed]\r\nnum=100\r\n[Load]\r\nfeed=1\r\n";
    const Settings& settings = folder.settings();
    std::vector<int> all;
    for (int number = 1; number <= 100; ++number)
        all.push_back(number);
    folder.write("settings.dat", file);
    ASSERT_TRUE(shownsources::store(settings, all));
    EXPECT_GT(settings.readWhole(keys::ShownSources).size(), 254u);
    EXPECT_EQ(shownsources::numbers(settings), all);
    EXPECT_EQ(shownsources::sources(settings).size(), 100u);
    EXPECT_TRUE(shownsources::store(settings, all));  // unchanged: nothing to write
}

}  // namespace
