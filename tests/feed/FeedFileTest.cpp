// Reading feed.xml: its bytes, unless it is missing or too large.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/QtPrinting.h"

#include <QDir>
#include <QFile>

#include "feed/FeedFile.h"
#include "tests/support/TempFolder.h"

namespace {

using State = feedfile::Contents::State;

// A missing file is an ordinary state and carries no problem text, while something else under that
// name is explained.
TEST(FeedFile, MissingOrUnreadableFileIsNoFeed) {
    TempFolder folder;
    EXPECT_EQ(feedfile::read(folder.file("feed.xml")).state, State::Unreadable);
    EXPECT_EQ(feedfile::read(folder.file("feed.xml")).problem, QString());
    // Takes the very name that was missing above, so the same path now leads to a directory.
    QDir(folder.path()).mkdir("feed.xml");
    EXPECT_EQ(feedfile::read(folder.file("feed.xml")).state, State::Unreadable);
    EXPECT_EQ(feedfile::read(folder.file("feed.xml")).problem,
              "is a directory, not a regular file");
    // A FIFO without a writer would block a plain open() for good.
    ASSERT_EQ(::mkfifo(folder.fileString("fifo.xml").c_str(), 0600), 0);
    EXPECT_EQ(feedfile::read(folder.file("fifo.xml")).problem, "is a FIFO, not a regular file");
}

// The sample mixes both line endings and has a byte, E9, that is not valid UTF-8 there. Text mode
// or early decoding would change it, and finding the encoding is left to the reader of the bytes.
TEST(FeedFile, ReadsTheBytesAsTheyAre) {
    TempFolder folder;
    folder.write("feed.xml", "<rss>\n<title>caf\xE9</title>\r\n</rss>");
    const feedfile::Contents contents = feedfile::read(folder.file("feed.xml"));
    EXPECT_EQ(contents.state, State::Read);
    EXPECT_EQ(contents.bytes, QByteArray("<rss>\n<title>caf\xE9</title>\r\n</rss>"));
}

// The limit itself is still allowed: exactly kMaxFeedSize bytes are read, and one byte more is
// refused.
TEST(FeedFile, LargerThanTheLimitIsNotRead) {
    TempFolder folder;
    QFile file(folder.file("feed.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(feedfile::kMaxFeedSize));  // sparse: costs no disk
    file.close();
    EXPECT_EQ(feedfile::read(folder.file("feed.xml")).state, State::Read);
    ASSERT_TRUE(QFile::resize(folder.file("feed.xml"), feedfile::kMaxFeedSize + 1));
    const feedfile::Contents contents = feedfile::read(folder.file("feed.xml"));
    EXPECT_EQ(contents.state, State::TooLarge);
    // The caller gets no partial content that it could take for a short feed.
    EXPECT_TRUE(contents.bytes.isEmpty());
}

}  // namespace
