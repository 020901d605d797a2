// The headlines of real-world feeds: every file gives sound captions.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QDir>

#include "feed/FeedFile.h"
#include "feed/HeadlineCaptions.h"
#include "tests/support/TempFolder.h"

namespace {

headlines::FeedHeadlines headlinesOf(const QString& name) {
    return headlines::fromFeedText(feedfile::withLineEnds(feedfile::decode(corpusFile(name))));
}

TEST(Corpus, EveryFeedGivesCleanCaptions) {
    const QStringList files = QDir(QStringLiteral(FEEDLARK_CORPUS_DIR)).entryList(QDir::Files);
    ASSERT_GE(files.size(), 30);
    for (const QString& name : files) {
        if (name == "README.md")
            continue;
        const auto feed = headlinesOf(name);
        for (const auto& item : feed.items) {
            EXPECT_FALSE(item.caption.contains("<![CDATA[")) << qPrintable(name);
            EXPECT_FALSE(item.caption.contains("&amp;")) << qPrintable(name);
            EXPECT_FALSE(item.caption.contains('\n')) << qPrintable(name);
            EXPECT_EQ(item.caption, item.caption.trimmed()) << qPrintable(name);
            EXPECT_EQ(item.link, item.link.trimmed()) << qPrintable(name);
        }
    }
}

struct CorpusCase {
    const char* file;
    std::size_t items;
    const char* channelTitle;  // nullptr: none
    const char* firstCaption;
    const char* firstLink;
};

class CorpusFeed : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(CorpusFeed, Headlines) {
    const CorpusCase& c = GetParam();
    const auto feed = headlinesOf(c.file);
    EXPECT_EQ(feed.items.size(), c.items);
    if (c.channelTitle)
        EXPECT_EQ(feed.channelTitle.value_or("<none>"), QString::fromUtf8(c.channelTitle));
    else
        EXPECT_FALSE(feed.channelTitle.has_value());
    if (!feed.items.empty()) {
        EXPECT_EQ(feed.items.front().caption, QString::fromUtf8(c.firstCaption));
        EXPECT_EQ(feed.items.front().link, QString::fromUtf8(c.firstLink));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, CorpusFeed,
    ::testing::Values(
        CorpusCase{"rssparser_craigslist.rss", 25,
                   "craigslist SF bay area | apts/housing for rent search",
                   "Bright, Spacious Beautiful Victorian (oakland north / temescal) &#x0024;4300 "
                   "3bd 1930ft<sup>2</sup>",
                   "http://sfbay.craigslist.org/eby/apa/6186664607.html"},
        CorpusCase{"rssparser_heise.atom", 0, "heise developer neueste Meldungen", "", ""},
        CorpusCase{"feedrs_rss_2.0_ghost_1.xml", 1, nullptr, "", ""},
        CorpusCase{"rssparser_itunes-missing-image.rss", 131,
                   "Taverncast - Happy Hour in Your Head - Since 2005",
                   "Taverncast 62 - Temporal Anomaly", "http://taverncast.com/"},
        CorpusCase{"feedparser_entities_8217.xml", 0, "testing \u2019 entity", "", ""},
        CorpusCase{"feedrs_rss_2.0_nbcny.xml", 1, "NBC New York",
                   "NYC cops search for stabbing suspect after leaving 18-year-old to bleed out on "
                   "sidewalk",
                   "https://www.nbcnewyork.com/news/local/"
                   "nyc-cops-search-for-stabbing-suspect-after-leaving-18-year-old-to-bleed-out-on-"
                   "sidewalk/4956764/"},
        CorpusCase{"rssparser_encoding.rss", 40,
                   "Jornal de Not\u00edcias - \u00daltimas Not\u00edcias",
                   "M\u00e3e de utente \u00e9 a nova presidente da Rar\u00edssimas",
                   "http://feeds.jn.pt/~r/JN-ULTIMAS/~3/UBnb8Ra3Q1U/"
                   "sonia-laig-e-a-nova-presidente-da-rarissimas-9021600.html"},
        CorpusCase{"feedparser_rss_incomplete_cdata.xml", 1, "can feedparser read this xml",
                   "<![CD", ""}),
    [](const auto& info) {
        std::string name = info.param.file;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

}  // namespace
