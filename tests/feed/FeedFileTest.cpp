// Reading feed.xml into the feed text buffer: line ends and text encodings.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include "feed/FeedFile.h"
#include "tests/support/TempFolder.h"

namespace {

struct LineEndCase {
    const char* name;
    QString file;
    QString buffer;
};

class FeedLineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(FeedLineEnds, EveryLineEndsInCrLf) {
    EXPECT_EQ(feedfile::withLineEnds(GetParam().file), GetParam().buffer);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FeedLineEnds,
    ::testing::Values(LineEndCase{"crlf_kept", "a\r\nb\r\n", "a\r\nb\r\n"},
                      LineEndCase{"final_line_end_added", "a\r\nb", "a\r\nb\r\n"},
                      LineEndCase{"cr_only", "a\rb\r", "a\r\nb\r\n"},
                      LineEndCase{"lf_stays_inside_the_line", "a\nb\n", "a\nb\n\r\n"},
                      LineEndCase{"mixed", "a\n\rb\r\r\nc", "a\n\r\nb\r\n\r\nc\r\n"},
                      LineEndCase{"empty", "", ""},
                      LineEndCase{"blank_lines", "\r\n\r\n", "\r\n\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FeedDecoding, ByMarkDeclarationOrContent) {
    const QString e = QStringLiteral("\u00e9");
    EXPECT_EQ(feedfile::decode("\xEF\xBB\xBF<t>caf\xC3\xA9</t>"), "<t>caf" + e + "</t>");
    EXPECT_EQ(feedfile::decode(QByteArray("\xFF\xFE<\0t\0>\0", 8)), "<t>");
    EXPECT_EQ(feedfile::decode("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><t>caf\xE9</t>"),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><t>caf" + e + "</t>");
    EXPECT_EQ(feedfile::decode("<?xml version='1.0' encoding='windows-1252'?>\x93hi\x94"),
              "<?xml version='1.0' encoding='windows-1252'?>\u201chi\u201d");
    EXPECT_EQ(feedfile::decode("<t>caf\xC3\xA9</t>"), "<t>caf" + e + "</t>");  // undeclared UTF-8
    EXPECT_EQ(feedfile::decode("<t>caf\xE9 \x80</t>"),
              "<t>caf" + e + " \u20ac</t>");  // undeclared, not UTF-8
}

TEST(FeedDecoding, CorpusFilesShowTheirAccents) {
    const QString latin1 = feedfile::decode(corpusFile("rssparser_encoding.rss"));
    EXPECT_TRUE(latin1.contains(QStringLiteral("Not\u00edcias"))) << "declared ISO-8859-1";
    const QString undeclared = feedfile::decode(corpusFile("rssparser_uolNoticias.rss"));
    EXPECT_TRUE(undeclared.contains(QStringLiteral("Not\u00edcias"))) << "undeclared Latin-1";
    const QString marked = feedfile::decode(corpusFile("gofeed_rss_feed_bom.xml"));
    EXPECT_FALSE(marked.startsWith(QChar(0xFEFF)));
}

TEST(FeedFile, MissingOrUnreadableFileIsNoText) {
    TempFolder folder;
    EXPECT_EQ(feedfile::read(folder.file("feed.xml")), std::nullopt);
    QDir(folder.path()).mkdir("feed.xml");
    EXPECT_EQ(feedfile::read(folder.file("feed.xml")), std::nullopt);
}

TEST(FeedFile, ReadsWithLineEnds) {
    TempFolder folder;
    folder.write("feed.xml", "<rss>\n<title>T</title>\r\n</rss>");
    EXPECT_EQ(feedfile::read(folder.file("feed.xml")),
              QString("<rss>\n<title>T</title>\r\n</rss>\r\n"));
}

}  // namespace
