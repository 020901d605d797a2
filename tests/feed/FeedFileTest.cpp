// Reading feed.xml: its bytes, unless it is missing or too large.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QFile>

#include "feed/FeedFile.h"
#include "tests/support/TempFolder.h"

namespace {

using State = feedfile::Contents::State;

TEST(FeedFile, MissingOrUnreadableFileIsNoFeed) {
    TempFolder folder;
    EXPECT_EQ(feedfile::read(folder.file("feed.xml")).state, State::Unreadable);
    QDir(folder.path()).mkdir("feed.xml");
    EXPECT_EQ(feedfile::read(folder.file("feed.xml")).state, State::Unreadable);
}

TEST(FeedFile, ReadsTheBytesAsTheyAre) {
    TempFolder folder;
    folder.write("feed.xml", "<rss>\n<title>caf\xE9</title>\r\n</rss>");
    const feedfile::Contents contents = feedfile::read(folder.file("feed.xml"));
    EXPECT_EQ(contents.state, State::Read);
    EXPECT_EQ(contents.bytes, QByteArray("<rss>\n<title>caf\xE9</title>\r\n</rss>"));
}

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
    EXPECT_TRUE(contents.bytes.isEmpty());
}

}  // namespace
