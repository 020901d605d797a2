// The headlines of real-world feeds, as a careful reader of each file sees them.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QDir>

#include "feed/FeedReading.h"
#include "tests/support/TempFolder.h"

namespace {

// Gives the tests below their parsed feed, so that a test or a table row needs only the bare file
// name in the corpus folder.
headlines::FeedHeadlines headlinesOf(const QString& name) {
    return headlines::readFeed(corpusFile(name));
}

TEST(Corpus, EveryFeedGivesCleanCaptions) {
    const QStringList files = QDir(QStringLiteral(FEEDLARK_CORPUS_DIR)).entryList(QDir::Files);
    // entryList() gives an empty list for a folder that does not exist, and the loop would then
    // pass without checking anything. This count stops the test first.
    ASSERT_GE(files.size(), 30);
    for (const QString& name : files) {
        if (name == "README.md")
            continue;
        // Neither isFeed nor the number of items is checked here: a file without items passes this
        // loop. Those expectations are set file by file in the table of CorpusFeed.
        const auto feed = headlinesOf(name);
        for (const auto& item : feed.items) {
            EXPECT_FALSE(item.caption.contains("<![CDATA[")) << qPrintable(name);
            // This text in a caption would mean one round of entity decoding too few. A bare
            // ampersand is fine, as in "balconies & Courtyard Views" further down.
            EXPECT_FALSE(item.caption.contains("&amp;")) << qPrintable(name);
            EXPECT_FALSE(item.caption.contains('\n')) << qPrintable(name);
            // False for half a surrogate pair, which is what a caption cut in the middle of such a
            // pair would end in.
            EXPECT_TRUE(item.caption.isValidUtf16()) << qPrintable(name);
            // size() counts UTF-16 units, not characters, so one character outside the basic plane
            // uses up two of the 254.
            EXPECT_LE(item.caption.size(), 254) << qPrintable(name);
            EXPECT_EQ(item.caption, item.caption.trimmed()) << qPrintable(name);
            // An item may come without a link, but a link that is there has to be absolute. The
            // prefix covers https as well.
            EXPECT_TRUE(item.link.isEmpty() || item.link.startsWith("http")) << qPrintable(name);
        }
    }
}

// What one corpus file has to give. The texts are taken as UTF-8 when they are compared. With
// items at 0, the fields index, caption and link are never looked at.
struct CorpusCase {
    const char* file;
    std::size_t items;
    const char* channelTitle;  // nullptr: none
    // Unlike the title, this has no nullptr case: a row that expects no channel link holds an
    // empty string.
    const char* channelLink;
    int index;  // an item to look at, from 0
    const char* caption;
    const char* link;
};

// Adds nothing to the base class but the parameter type. What is expected stands in the rows
// passed to INSTANTIATE_TEST_SUITE_P.
class CorpusFeed : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(CorpusFeed, Headlines) {
    const CorpusCase& c = GetParam();
    const auto feed = headlinesOf(c.file);
    EXPECT_TRUE(feed.isFeed);
    EXPECT_EQ(feed.items.size(), c.items);
    // A missing title is told apart from an empty one. Where a title is expected but missing,
    // value_or() makes the comparison fail with a readable text instead of reading an empty
    // optional.
    if (c.channelTitle)
        EXPECT_EQ(feed.channelTitle.value_or("<none>"), QString::fromUtf8(c.channelTitle));
    else
        EXPECT_FALSE(feed.channelTitle.has_value());
    EXPECT_EQ(feed.channelLink, QString::fromUtf8(c.channelLink));
    // A wrong item count above does not end the test, so the index is checked before it is used.
    // In a row with 0 items, 0 < 0 is false and the item is skipped.
    if (std::size_t(c.index) < feed.items.size()) {
        EXPECT_EQ(feed.items[std::size_t(c.index)].caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(feed.items[std::size_t(c.index)].link, QString::fromUtf8(c.link));
    }
}

// Rows with 0 items still have to be recognised as feeds, and rows with a nullptr title still have
// to give their item. A caption may also come without a link, as in the row for
// feedrs_rss_0.92_sample_1.xml.
INSTANTIATE_TEST_SUITE_P(
    Files, CorpusFeed,
    ::testing::Values(
        CorpusCase{"rssparser_craigslist.rss", 25,
                   "craigslist SF bay area | apts/housing for rent search",
                   "https://sfbay.craigslist.org/search/apa", 14,
                   "WD and 2 private balconies & Courtyard Views. Look&Lease Special! (san jose "
                   "west) $3295 2bd 1055ft2",
                   "http://sfbay.craigslist.org/sby/apa/6176525357.html"},
        CorpusCase{"rssparser_heise.atom", 15, "heise developer neueste Meldungen",
                   "http://www.heise.de/developer/", 0,
                   "Java-Anwendungsserver: Red Hat gibt WildFly 10 frei",
                   "http://www.heise.de/developer/meldung/"
                   "Java-Anwendungsserver-Red-Hat-gibt-WildFly-10-frei-3088438.html?wt_mc=rss."
                   "developer.beitrag.atom"},
        CorpusCase{"rssparser_many-links.rss", 25, "Google Testing Blog",
                   "http://testing.googleblog.com/", 1, "Code Health: Eliminate YAGNI Smells",
                   "http://feedproxy.google.com/~r/blogspot/RLXA/~3/zQwgFkJ8VWQ/"
                   "code-health-eliminate-yagni-smells.html"},
        CorpusCase{"rssparser_itunes-missing-image.rss", 131,
                   "Taverncast - Happy Hour in Your Head - Since 2005",
                   "http://www.taverncast.com/", 0, "Taverncast 62 - Temporal Anomaly",
                   "http://taverncast.com/"},
        CorpusCase{"rssparser_encoding.rss", 40,
                   "Jornal de Not\u00edcias - \u00daltimas Not\u00edcias", "http://www.jn.pt", 0,
                   "M\u00e3e de utente \u00e9 a nova presidente da Rar\u00edssimas",
                   "http://feeds.jn.pt/~r/JN-ULTIMAS/~3/UBnb8Ra3Q1U/"
                   "sonia-laig-e-a-nova-presidente-da-rarissimas-9021600.html"},
        CorpusCase{"rssparser_uolNoticias.rss", 15, "UOL Noticias", "http://noticias.uol.com.br/",
                   0,
                   "Ibope: Bolsonaro perde de Haddad, Ciro e Alckmin em simula\u00e7\u00f5es de "
                   "2\u00ba turno",
                   "https://noticias.uol.com.br/politica/eleicoes/2018/noticias/2018/09/24/"
                   "ibope-bolsonaro-perde-de-haddad-ciro-e-alckmin-em-simulacoes-de-2-turno.htm"},
        CorpusCase{"feedrs_rss_1.0_debian.xml", 1, "Debian News", "https://www.debian.org/News/", 0,
                   "Updated Debian 11: 11.6 released", "https://www.debian.org/News/2022/20221217"},
        CorpusCase{"feedrs_rss_0.91_sample_1.xml", 2, "WriteTheWeb", "http://writetheweb.com", 0,
                   "Giving the world a pluggable Gnutella",
                   "http://writetheweb.com/read.php?item=24"},
        CorpusCase{"feedrs_rss_0.92_sample_1.xml", 3, "Dave Winer: Grateful Dead",
                   "http://www.scripting.com/blog/categories/gratefulDead.html", 0,
                   "Kevin Drennan started a Grateful Dead Weblog. Hey it's cool, he even has a "
                   "directory. A Frontier 7 feature.",
                   ""},
        CorpusCase{"feedrs_rss_2.0_sample_1.xml", 2, "Scripting News", "http://www.scripting.com/",
                   0, "Joshua Allen: Who loves namespaces?",
                   "http://scriptingnews.userland.com/backissues/2002/09/29#When:12:59:01PM"},
        CorpusCase{"feedrs_rss_2.0_relurl_1.xml", 2, "Insanity Industries",
                   "https://insanity.industries/", 1, "Tracking leftover packages with pacman",
                   "https://insanity.industries/post/pacman-tracking-leftover-packages/"},
        CorpusCase{"feedrs_rss_2.0_invalid_1.xml", 0, "Reuters: Most Read Articles",
                   "https://www.reuters.com", 0, "", ""},
        CorpusCase{"feedparser_entities_8217.xml", 0, "testing \u2019 entity", "", 0, "", ""},
        CorpusCase{"gofeed_issue_305_bare_ampersand.xml", 0, "Fish & Chips & more <3", "", 0, "",
                   ""},
        CorpusCase{"gofeed_rss_channel_item_title_naked_markup.xml", 1, nullptr, "", 0,
                   "Item Title", ""},
        CorpusCase{"feedparser_http_text_xml_charset_2.xml", 1, nullptr, "", 0, "Foo",
                   "http://purl.org/rss/2.0/?item"},
        CorpusCase{"feedrs_rss_2.0_ghost_1.xml", 1, nullptr, "", 0, "Example", ""}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in these names, and each must be
        // unique. "rssparser_heise.atom" becomes "rssparser_heise_atom"; two files that differ
        // only in punctuation would clash.
        std::string name = info.param.file;
        // isalnum() is undefined for negative values, which a plain char can hold, hence the cast.
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// The counterpart of the rows with 0 items above: isFeed has to tell a page that is no feed from a
// feed that happens to be empty.
TEST(Corpus, PagesAreNoFeeds) {
    EXPECT_FALSE(headlinesOf("rssparser_unrecognized.rss").isFeed);
}

}  // namespace
