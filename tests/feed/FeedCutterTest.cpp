// Cutting the feed text into channel title, items, titles and links.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include "feed/FeedCutter.h"
#include "feed/HeadlineCaptions.h"

namespace {

QString pieceOr(const std::optional<QStringView>& piece, const char* missing = "<none>") {
    return piece ? piece->toString() : QString::fromLatin1(missing);
}

struct CutCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the suite.
    const char* name;
    QString text;
    QString channelTitle;
    QStringList titles;  // one per item
    QStringList links;
    // Filled in by default because few cases have a link ahead of their first item.
    QString headerLink = "<none>";
};

class FeedCut : public ::testing::TestWithParam<CutCase> {};

// Gathers the pieces of the items into two lists and compares them whole, so an item too many or
// too few shows up as well as a wrong text.
TEST_P(FeedCut, FindsThePieces) {
    const CutCase& c = GetParam();
    const feedcutter::FeedPieces pieces = feedcutter::cut(c.text);
    EXPECT_EQ(pieceOr(pieces.channelTitle), c.channelTitle);
    EXPECT_EQ(pieceOr(pieces.headerLink), c.headerLink);
    QStringList titles, links;
    for (const auto& item : pieces.items) {
        titles << pieceOr(item.title);
        links << pieceOr(item.link);
    }
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(links, c.links);
}

// The cutter looks for markers and knows no nesting. In piece_ends_at_next_marker the first title
// runs to the next title marker and so contains "<item>", giving "C<item>", while the item's own
// title stops at "A". The channel title is the first title anywhere, even one inside or after an
// item ("A", "late"), but the header link must stand before the items. A start tag that never
// closes makes no item.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeedCut,
    ::testing::Values(
        CutCase{"rss2",
                "<channel><title>World News</title><link>http://w/</link>"
                "<item><title>A</title><link>http://a</link></item><item><title>B</"
                "title><link>http://b</link></item>",
                "World News",
                {"A", "B"},
                {"http://a", "http://b"},
                "http://w/"},
        CutCase{"attributes_count",
                "<rdf><title>C</title><item rdf:about=\"x\"><title type=\"text\">A</title></item>",
                "C",
                {"A"},
                {"<none>"}},
        CutCase{"prefixes_and_longer_names_do_not",
                "<title>C</title><items><dc:title>x</dc:title></items>"
                "<item><dc:title>D</dc:title><atom:link>http://no</atom:link><link>http://yes</"
                "link></item>",
                "C",
                {"<none>"},
                {"http://yes"}},
        CutCase{"letter_case_matters",
                "<TITLE>C</TITLE><ITEM><TITLE>A</TITLE></ITEM>",
                "<none>",
                {},
                {}},
        CutCase{"piece_ends_at_next_marker",
                "<title>C<item><title>A<title>B</title><link>L1<link>L2</item>",
                "C<item>",
                {"A"},
                {"L1"}},
        CutCase{"item_without_end_runs_to_next_item",
                "<item><title>A</title><item><title>B</title>",
                "A",
                {"A", "B"},
                {"<none>", "<none>"}},
        CutCase{"truncated_title_runs_to_end",
                "<channel><item><title>Half a head",
                "Half a head",
                {"Half a head"},
                {"<none>"}},
        CutCase{"title_after_item_end_is_not_the_items",
                "<item><link>L</link></item><title>late</title>",
                "late",
                {"<none>"},
                {"L"}},
        CutCase{"first_link_of_header",
                "<link>http://c/</link><image><link>http://img/</link></image><item>",
                "<none>",
                {"<none>"},
                {"<none>"},
                "http://c/"},
        CutCase{"empty", "", "<none>", {}, {}},
        CutCase{"unclosed_start_tag", "<title>C</title><item foo", "C", {}, {}},
        CutCase{"self_closed_is_no_marker", "<title/><title>C</title>", "C", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The description is decoded twice: first as XML, giving "<p>Plain &amp; <b>simple</b></p>", then
// as HTML, which drops the tags and leaves "Plain & simple". The link is decoded once and trimmed.
TEST(Headlines, ItemsWithoutTitleShowTheirDescription) {
    const auto feed = headlines::fromFeedText(
        u"<title>C</title><item><description>&lt;p&gt;Plain &amp;amp; "
        u"&lt;b&gt;simple&lt;/b&gt;&lt;/p&gt;"
        u"</description></item><item><link> http://x/?a=1&amp;b=2 </link></item>"
        u"<item><title>  </title><description>fallback</description></item>");
    // ASSERT, because the lines below index three items.
    ASSERT_EQ(feed.items.size(), 3u);
    EXPECT_EQ(feed.items[0].caption, "Plain & simple");
    EXPECT_EQ(feed.items[1].caption, "");
    EXPECT_EQ(feed.items[1].link, "http://x/?a=1&b=2");
    // A title of blanks counts as no title.
    EXPECT_EQ(feed.items[2].caption, "fallback");
}

// The channel title follows after two blanks; without one the caption must end at the time, with
// no blanks left over.
TEST(Headlines, UpdatedAtCaption) {
    EXPECT_EQ(headlines::updatedAtCaption("10:11:12", QString("World News")),
              "Updated at 10:11:12  World News");
    EXPECT_EQ(headlines::updatedAtCaption("10:11:12", std::nullopt), "Updated at 10:11:12");
    EXPECT_EQ(headlines::timeOfDay(QTime(0, 0, 0), QLocale(QLocale::German)), "00:00:00");
    // The hour is written as the locale does it: midnight is 12 with AM here but 00 in German.
    const QString american =
        headlines::timeOfDay(QTime(0, 0, 5), QLocale(QLocale::English, QLocale::UnitedStates));
    // The blank before AM may be an ordinary or a narrow no-break one, depending on the locale
    // data, so just the two ends are compared.
    EXPECT_TRUE(american.startsWith("12:00:05") && american.endsWith("AM"))
        << american.toStdString();
    EXPECT_EQ(
        headlines::timeOfDay(QTime(13, 5, 9), QLocale(QLocale::English, QLocale::UnitedKingdom)),
        "13:05:09");
}

}  // namespace
