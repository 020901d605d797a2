// ReadSetting and WriteSetting on real files: atomic writes that keep the
// rest of the file, the parsed copy and how it follows changes made by others.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include "platform/ProfileStore.h"
#include "settings/Settings.h"
#include "tests/support/TempFolder.h"

namespace {

// Gives the file watch time to report our own write, for checks that the
// report changes nothing: there is nothing to wait for when nothing happens.
void deliverFileEvents() {
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(20);
        QCoreApplication::processEvents();
    }
}

// Whether `read` gives `expected` once the file watch has reported what
// another program did (at most five seconds).
template <typename Read>
testing::AssertionResult readsSoon(Read read, const std::string& expected) {
    if (QTest::qWaitFor([&] { return read() == expected; }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "reads \"" << read() << "\", not \"" << expected << "\"";
}

void replaceFile(const TempFolder& folder, const QString& name, const QByteArray& content) {
    folder.write(name + ".new", content);
    ASSERT_EQ(::rename(folder.fileString(name + ".new").c_str(), folder.fileString(name).c_str()),
              0);
}

TEST(SettingsFile, FirstWriteCreatesTheFile) {
    TempFolder folder;
    EXPECT_TRUE(WriteSetting(folder.store(), folder.fileString("settings.dat"), "Load", "version",
                             "1.0.1"));
    EXPECT_EQ(folder.read("settings.dat"), "[Load]\r\nversion=1.0.1\r\n");
}

TEST(SettingsFile, WriteKeepsEveryOtherByteAndLeavesNoTemporaryFile) {
    TempFolder folder;
    const QByteArray before = "; my notes\n[Settings]\n1 = 255 ; red\n\n[Load]\nfeed=1\n";
    folder.write("settings.dat", before);
    const std::string file = folder.fileString("settings.dat");
    EXPECT_TRUE(WriteSetting(folder.store(), file, "load", "FEED", "2"));
    EXPECT_EQ(folder.read("settings.dat"),
              "; my notes\n[Settings]\n1 = 255 ; red\n\n[Load]\nfeed=2\r\n");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"settings.dat"});
}

TEST(SettingsFile, LineBreaksAreWrittenAsBlanks) {
    TempFolder folder;
    const std::string file = folder.fileString("settings.dat");
    WriteSetting(folder.store(), file, "Feed", "1", "Top\r\nStories\nand\rmore");
    EXPECT_EQ(ReadSetting(folder.store(), file, "Feed", "1", ""), "Top  Stories and more");
    EXPECT_EQ(folder.read("settings.dat"), "[Feed]\r\n1=Top  Stories and more\r\n");
}

TEST(SettingsFile, LongValueReadsBackCut) {
    TempFolder folder;
    const std::string file = folder.fileString("settings.dat");
    WriteSetting(folder.store(), file, "Feed", "1a", std::string(300, 'u'));
    EXPECT_EQ(ReadSetting(folder.store(), file, "Feed", "1a", ""), std::string(254, 'u'));
    EXPECT_TRUE(folder.read("settings.dat").contains(QByteArray(300, 'u')));
}

TEST(SettingsFile, RepeatedReadsParseTheFileOnce) {
    TempFolder folder;
    folder.write("settings.dat", "[Settings]\r\nspeed=10\r\n");
    const std::string file = folder.fileString("settings.dat");
    ProfileStore& store = folder.store();
    EXPECT_EQ(ReadSetting(folder.store(), file, "Settings", "speed", "5"), "10");
    const int parses = store.parseCount();
    for (int i = 0; i < 1000; ++i)
        ReadSetting(folder.store(), file, "Settings", "speed", "5");
    EXPECT_EQ(store.parseCount(), parses);
}

TEST(SettingsFile, OwnWriteIsSeenByTheNextRead) {
    TempFolder folder;
    const std::string file = folder.fileString("settings.dat");
    EXPECT_EQ(ReadSetting(folder.store(), file, "Settings", "speed", "5"), "5");
    WriteSetting(folder.store(), file, "Settings", "speed", "80");
    EXPECT_EQ(ReadSetting(folder.store(), file, "Settings", "speed", "5"), "80");
}

TEST(SettingsFile, ChangesByAnotherProgramAreSeenAfterTheirEvents) {
    TempFolder folder;
    const std::string file = folder.fileString("settings.dat");
    const auto speed = [&] { return ReadSetting(folder.store(), file, "Settings", "speed", "5"); };
    EXPECT_EQ(speed(), "5");  // no file yet

    folder.write("settings.dat", "[Settings]\r\nspeed=10\r\n");  // created
    EXPECT_TRUE(readsSoon(speed, "10"));

    QFile inPlace(folder.file("settings.dat"));  // changed in place, same size
    ASSERT_TRUE(inPlace.open(QIODevice::ReadWrite));
    inPlace.seek(18);
    inPlace.write("20");
    inPlace.close();
    EXPECT_TRUE(readsSoon(speed, "20"));

    replaceFile(folder, "settings.dat", "[Settings]\r\nspeed=40\r\n");  // replaced, as editors do
    EXPECT_TRUE(readsSoon(speed, "40"));

    QFile again(folder.file("settings.dat"));  // and the replacement is watched too
    ASSERT_TRUE(again.open(QIODevice::Append));
    again.write("[Load]\r\ntop=True\r\n");
    again.close();
    EXPECT_TRUE(readsSoon([&] { return ReadSetting(folder.store(), file, "Load", "top", "False"); },
                          "True"));

    QFile::remove(folder.file("settings.dat"));
    EXPECT_TRUE(readsSoon(speed, "5"));
}

// The scroll reads the speed thousands of times a second, and the number is
// kept between reads: it must still follow every change, whoever makes it.
TEST(SettingsFile, NumberReadsFollowEveryChange) {
    TempFolder folder;
    const Settings& settings = folder.settings();
    EXPECT_EQ(settings.readNumber(keys::ScrollSpeed), 5);  // no file: the default
    settings.write(keys::ScrollSpeed, "80");
    EXPECT_EQ(settings.readNumber(keys::ScrollSpeed), 80);
    folder.write("settings.dat", "[Settings]\r\nspeed=7\r\n[Load]\r\nrefresh=45\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return settings.readNumber(keys::ScrollSpeed) == 7; }));
    EXPECT_EQ(settings.readNumber(keys::RefreshMinutes), 45);  // another key in between
    EXPECT_EQ(settings.readNumber(keys::ScrollSpeed), 7);

    ProfileStore unwatched(false);
    const Settings direct(unwatched, folder.fileString("settings.dat"));
    EXPECT_EQ(direct.readNumber(keys::ScrollSpeed), 7);
    folder.write("settings.dat", "[Settings]\r\nspeed=9\r\n");  // no event is waited for
    EXPECT_EQ(direct.readNumber(keys::ScrollSpeed), 9);
}

TEST(SettingsFile, WithoutAWatchEveryReadLooksAtTheFile) {
    TempFolder folder;
    ProfileStore store(false);
    const std::string file = folder.fileString("settings.dat");
    folder.write("settings.dat", "[Settings]\r\nspeed=10\r\n");
    EXPECT_EQ(store.read(file, "Settings", "speed", "5"), "10");
    folder.write("settings.dat", "[Settings]\r\nspeed=25\r\n");  // same size, same second
    EXPECT_EQ(store.read(file, "Settings", "speed", "5"), "25");

    // A file older than its parse by more than the timestamp granularity is trusted.
    struct utimbuf old {
        1'000'000'000, 1'000'000'000
    };
    ASSERT_EQ(::utime(file.c_str(), &old), 0);
    store.read(file, "Settings", "speed", "5");
    const int parses = store.parseCount();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(store.read(file, "Settings", "speed", "5"), "25");
    EXPECT_EQ(store.parseCount(), parses);
}

TEST(SettingsFile, UnwritablePlaceKeepsFilesAndGivesDefaults) {
    TempFolder folder;
    folder.write("not-a-folder", "keep me");
    const std::string inside = folder.fileString("not-a-folder") + "/settings.dat";
    EXPECT_FALSE(WriteSetting(folder.store(), inside, "Load", "version", "1.0.1"));
    EXPECT_EQ(ReadSetting(folder.store(), inside, "Load", "version", "1.0"), "1.0");
    EXPECT_EQ(folder.read("not-a-folder"), "keep me");

    const std::string missing = folder.fileString("no/such/folder/settings.dat");
    EXPECT_FALSE(WriteSetting(folder.store(), missing, "Load", "version", "1.0.1"));
    EXPECT_EQ(ReadSetting(folder.store(), missing, "Load", "version", "1.0"), "1.0");
}

TEST(SettingsFile, ReadOnlyFileIsNotReplaced) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    TempFolder folder;
    folder.write("settings.dat", "[Load]\r\nversion=0.9\r\n");
    const std::string file = folder.fileString("settings.dat");
    ::chmod(file.c_str(), 0444);
    EXPECT_FALSE(WriteSetting(folder.store(), file, "Load", "version", "1.0.1"));
    EXPECT_EQ(ReadSetting(folder.store(), file, "Load", "version", "1.0"), "0.9");
}

// What a start does: read what it needs, store the version it already holds.
// A large file must not be parsed again for that, nor for the file events of
// our own writes.
TEST(SettingsFile, StartParsesTheFileOnceAndOwnWritesAreNotReadBack) {
    TempFolder folder;
    folder.write("settings.dat", "[Load]\r\nversion=1.0.1\r\nfeed=2\r\n[Settings]\r\nspeed=7\r\n");
    const std::string file = folder.fileString("settings.dat");
    struct utimbuf old {
        1'000'000'000, 1'000'000'000
    };
    ASSERT_EQ(::utime(file.c_str(), &old), 0);
    const Settings& settings = folder.settings();
    EXPECT_TRUE(settings.write(keys::Version, "1.0.1"));  // the first thing a start does
    EXPECT_EQ(settings.read(keys::CurrentSource), "2");
    EXPECT_EQ(settings.scrollSpeed(), 7);
    deliverFileEvents();
    EXPECT_EQ(settings.read(keys::Version), "1.0.1");
    EXPECT_EQ(folder.store().parseCount(), 1);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, old.modtime) << "an unchanged value was written again";

    // A new version is stored by editing the copy, which is parsed once more.
    EXPECT_TRUE(settings.write(keys::Version, "1.0.2"));
    const int parses = folder.store().parseCount();
    EXPECT_EQ(parses, 2);
    deliverFileEvents();
    EXPECT_EQ(settings.read(keys::Version), "1.0.2");
    EXPECT_EQ(settings.scrollSpeed(), 7);
    EXPECT_EQ(folder.store().parseCount(), parses);
}

// A write starts from the file as it is, even when another program replaced
// it a moment ago and its event has not come yet.
TEST(SettingsFile, WriteKeepsAChangeWhoseEventIsStillOnItsWay) {
    TempFolder folder;
    folder.write("settings.dat", "[Load]\r\nfeed=1\r\n");
    const std::string file = folder.fileString("settings.dat");
    struct utimbuf old {
        1'000'000'000, 1'000'000'000
    };
    ASSERT_EQ(::utime(file.c_str(), &old), 0);
    EXPECT_EQ(folder.settings().read(keys::CurrentSource), "1");
    replaceFile(folder, "settings.dat", "[Load]\r\nfeed=3\r\n");
    EXPECT_TRUE(folder.settings().write(keys::Version, "1.0.1"));
    EXPECT_EQ(folder.read("settings.dat"), "[Load]\r\nfeed=3\r\nversion=1.0.1\r\n");
    EXPECT_EQ(folder.settings().read(keys::CurrentSource), "3");
}

// A FIFO in place of the file would block an open() for good: it reads as an
// empty file and is left as it is.
TEST(SettingsFile, FifoReadsAsDefaultsAndIsNotReplaced) {
    for (const bool watched : {true, false}) {
        TempFolder folder;
        const std::string file = folder.fileString("settings.dat");
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        ProfileStore store(watched);
        const Settings settings(store, file);
        EXPECT_EQ(settings.scrollSpeed(), 5);
        EXPECT_EQ(settings.read(keys::StripColour), "13142564");
        EXPECT_FALSE(settings.write(keys::Version, "1.0.1"));
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::System),
                  QStringList{"settings.dat"});
    }
}

TEST(SettingsFile, KeyTableReadsThroughTheProgramFolder) {
    TempFolder folder;
    folder.write("settings.dat", "[Load]\r\nfeed=12\r\n[Feed]\r\n12a=http://example.com/x.rss\r\n");
    const std::string source = folder.settings().read(keys::CurrentSource);
    EXPECT_EQ(folder.settings().read(keys::kSourceSection, keys::sourceUrlKey(source),
                                     keys::kSourceUrlDefault),
              "http://example.com/x.rss");
    EXPECT_EQ(folder.settings().read(keys::kSourceSection, keys::sourceUrlKey("3"),
                                     keys::kSourceUrlDefault),
              keys::kSourceUrlDefault);
}

}  // namespace
