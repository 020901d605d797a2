// What the chain leaves out: the word filters, the age limit and one story
// shown once across the sources shown together.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QTimeZone>

#include "app/ChainBuilder.h"
#include "app/HeadlineFilter.h"
#include "app/HeadlineWords.h"
#include "app/StoryLinks.h"
#include "feed/FeedReading.h"
#include "tests/support/TempFolder.h"

namespace {

struct WordCase {
    const char* terms;
    const char* caption;
    bool holds;
};

class FilterWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(FilterWords, WholeWordsWithoutRegardToCase) {
    const WordCase& c = GetParam();
    EXPECT_EQ(headlinewords::holdsAny(headlinewords::wordsOf(QString::fromUtf8(c.caption)),
                                      headlinewords::termsOf(QString::fromUtf8(c.terms))),
              c.holds);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FilterWords,
    ::testing::Values(
        WordCase{"sport", "Sport: the results", true}, WordCase{"sport", "SPORT today", true},
        WordCase{"sport", "Sports today", false},      // a whole word, not a part of one
        WordCase{"sport", "Transport strike", false},  // nor the end of one
        WordCase{"art", "Art-deco revival", true},     // a hyphen parts words
        WordCase{"weather, sport", "Weather warning", true},
        WordCase{" , sport ,, ", "sport", true},  // blank terms are none
        WordCase{"\"new york\"", "Flights to New  York cancelled", true},
        WordCase{"\"new york\"", "New flights to York", false},  // a phrase keeps its order
        WordCase{"new york", "NEW YORK: snow", true},            // unquoted phrases too
        WordCase{"\"Smith, John\"", "Interview with Smith, John", true},
        WordCase{"\"Smith, John\"", "Smith meets John", false},
        WordCase{"café", "CAFÉ OPENS", true},
        WordCase{"Café", "cafe\u0301 opens", true},   // decomposed accent
        WordCase{"café", "Cafe opens", false},        // an accent makes another word
        WordCase{"Ελλάδα", "ΕΛΛΆΔΑ: εκλογές", true},  // Greek case folding
        WordCase{"москва", "МОСКВА сегодня", true},
        WordCase{"東京", "東京都で地震", true},  // no blanks between words
        WordCase{"京都", "東京都で地震", true}, WordCase{"大阪", "東京都で地震", false},
        WordCase{"\U0001D400", "x \U0001D400 y", true},  // beyond the BMP
        WordCase{"covid-19", "COVID 19 cases", true}, WordCase{"u.s.", "U.S. troops", true},
        WordCase{"!!!", "Wow!!!", false},  // a term without a word is none
        WordCase{"", "anything", false}),
    [](const auto& info) { return "case_" + std::to_string(info.index); });

struct LinkCase {
    const char* a;
    const char* b;
    bool same;
};

class StoryLinkComparison : public ::testing::TestWithParam<LinkCase> {};

TEST_P(StoryLinkComparison, SameStory) {
    const LinkCase& c = GetParam();
    EXPECT_EQ(storylinks::comparableLink(c.a) == storylinks::comparableLink(c.b), c.same)
        << storylinks::comparableLink(c.a).toStdString() << " / "
        << storylinks::comparableLink(c.b).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoryLinkComparison,
    ::testing::Values(
        LinkCase{"https://News.Example/a/story", "HTTPS://news.example/a/story", true},
        LinkCase{"https://news.example/a/story/", "https://news.example/a/story", true},
        LinkCase{"https://news.example/", "https://news.example", true},
        LinkCase{"https://news.example/a#comments", "https://news.example/a", true},
        LinkCase{"https://news.example/a?utm_source=rss&utm_medium=feed", "https://news.example/a",
                 true},
        LinkCase{"https://news.example/a?id=7&utm_campaign=x", "https://news.example/a?id=7", true},
        LinkCase{"https://news.example/a?UTM_Source=x", "https://news.example/a", true},
        LinkCase{"https://news.example/a?id=7", "https://news.example/a?id=8", false},
        LinkCase{"https://news.example/A", "https://news.example/a", false},  // paths keep case
        LinkCase{"http://news.example/a", "https://news.example/a", false},
        LinkCase{"https://news.example/a?utmost=1", "https://news.example/a", false},
        LinkCase{"https://other.example/a", "https://news.example/a", false}),
    [](const auto& info) { return "case_" + std::to_string(info.index); });

TEST(StoryGuids, OnlyAbsoluteUrisNameAStoryBeyondTheirFeed) {
    for (const char* guid : {"https://n.example/1", "tag:n.example,2024:1", "urn:uuid:1234"})
        EXPECT_TRUE(storylinks::isGlobalGuid(guid)) << guid;
    for (const char* guid : {"", "12345", "post-1", ":x", "a b:c", "1x:y", "tag:"})
        EXPECT_FALSE(storylinks::isGlobalGuid(guid)) << guid;
}

// A feed of items "caption|link|guid|date".
NewsFeed::Text feedOf(const QStringList& items) {
    QByteArray xml = "<rss version=\"2.0\"><channel><title>Feed</title>";
    for (const QString& item : items) {
        const QStringList parts = item.split(u'|');
        xml += "<item><title>" + parts.value(0).toUtf8() + "</title>";
        if (!parts.value(1).isEmpty())
            xml += "<link>" + parts.value(1).toUtf8() + "</link>";
        if (!parts.value(2).isEmpty())
            xml += "<guid isPermaLink=\"false\">" + parts.value(2).toUtf8() + "</guid>";
        if (!parts.value(3).isEmpty())
            xml += "<pubDate>" + parts.value(3).toUtf8() + "</pubDate>";
        xml += "</item>";
    }
    NewsFeed::Text text;
    text.feed = headlines::readFeed(xml + "</channel></rss>");
    text.state = feedfile::Contents::State::Read;
    return text;
}

const QDateTime kNow(QDate(2024, 6, 10), QTime(12, 0), QTimeZone::utc());

QStringList headlinesOf(const std::vector<NewsFeed::Text>& sources,
                        const headlinefilter::Rules& rules) {
    QStringList captions;
    for (const HeadlineChain::Label& label :
         chainbuilder::build(sources, 0, {}, rules, kNow).built.labels)
        captions << (label.bold ? QStringLiteral("*") : label.caption);
    return captions;
}

TEST(ChainFilter, AgeLimitLeavesOutOldItemsAndKeepsUndated) {
    const std::vector<NewsFeed::Text> sources{
        feedOf({"Fresh|||Mon, 10 Jun 2024 08:00:00 GMT", "Week old|||Mon, 03 Jun 2024 08:00:00 GMT",
                "Undated", "Unreadable date|||sometime", "Future|||2030-01-01T00:00:00Z"})};
    EXPECT_EQ(headlinesOf(sources, {}),
              (QStringList{"*", "Fresh", "Week old", "Undated", "Unreadable date", "Future"}));
    headlinefilter::Rules rules;
    rules.maxAgeDays = 2;
    EXPECT_EQ(headlinesOf(sources, rules),
              (QStringList{"*", "Fresh", "Undated", "Unreadable date", "Future"}));
    rules.maxAgeDays = 7;  // the limit itself is not older than the limit
    EXPECT_EQ(headlinesOf({feedOf({"Just|||Mon, 03 Jun 2024 12:00:00 GMT",
                                   "Past|||Mon, 03 Jun 2024 11:59:00 GMT"})},
                          rules),
              (QStringList{"*", "Just"}));
}

TEST(ChainFilter, HideAndOnlyKeepTheUpdatedAtLabels) {
    const std::vector<NewsFeed::Text> sources{
        feedOf({"Football final tonight", "Election results", "Football and elections"}),
        feedOf({"Weather"})};
    headlinefilter::Rules rules;
    rules.hide = headlinewords::termsOf("football");
    EXPECT_EQ(headlinesOf(sources, rules), (QStringList{"*", "Election results", "*", "Weather"}));
    rules.hide = {};
    rules.only = headlinewords::termsOf("election, elections");
    EXPECT_EQ(headlinesOf(sources, rules),
              (QStringList{"*", "Election results", "Football and elections", "*"}));
    rules.hide = headlinewords::termsOf("football");  // hide wins over only
    EXPECT_EQ(headlinesOf(sources, rules), (QStringList{"*", "Election results", "*"}));
}

TEST(ChainFilter, OneStoryOnceAcrossSources) {
    const std::vector<NewsFeed::Text> sources{
        feedOf({"A1|https://a.example/1", "A2|https://shared.example/story?utm_source=a",
                "A3||tag:wire,2024:9"}),
        feedOf({"B1|https://b.example/1", "B2|https://Shared.example/story/#top",
                "B3|https://b.example/3|tag:wire,2024:9", "B4|https://b.example/4|17"}),
        feedOf({"C1|https://c.example/1|17", "C2|https://b.example/1"})};
    // The bare guid 17 is two feeds' own numbering, not one story.
    EXPECT_EQ(headlinesOf(sources, {}),
              (QStringList{"*", "A1", "A2", "A3", "*", "B1", "B4", "*", "C1"}));
}

TEST(ChainFilter, ItemsOfOneFeedNeverHideEachOther) {
    // A podcast giving every episode its home page: the shared link names no
    // story, here or in another source.
    const NewsFeed::Text podcast = feedOf(
        {"Episode 1|https://cast.example/", "Episode 2|https://cast.example/", "Again|https://x/"});
    EXPECT_EQ(headlinesOf({podcast, feedOf({"Home|https://cast.example", "Again|https://x/"})}, {}),
              (QStringList{"*", "Episode 1", "Episode 2", "Again", "*", "Home"}));
    EXPECT_EQ(headlinesOf({podcast}, {}), (QStringList{"*", "Episode 1", "Episode 2", "Again"}));
}

TEST(ChainFilter, AStoryLeftOutByTheRulesDoesNotHideItsTwin) {
    headlinefilter::Rules rules;
    rules.hide = headlinewords::termsOf("football");
    EXPECT_EQ(headlinesOf({feedOf({"Football: story|https://s.example/1"}),
                           feedOf({"The same story|https://s.example/1"})},
                          rules),
              (QStringList{"*", "*", "The same story"}));
}

TEST(ChainFilter, RulesComeFromTheSettingsFile) {
    TempFolder empty;
    EXPECT_EQ(headlinefilter::rulesOf(empty.settings()).maxAgeDays, 0);
    EXPECT_TRUE(headlinefilter::rulesOf(empty.settings()).hide.empty());
    EXPECT_TRUE(headlinefilter::rulesOf(empty.settings()).only.empty());
    TempFolder folder;
    // The list as the settings window writes it: quotes at both ends get one more pair.
    folder.write("settings.dat",
                 "[Load]\r\nmaxage=3\r\nhide=\"\"new york\", sport\"\r\nonly=café\r\n");
    headlinefilter::Rules rules = headlinefilter::rulesOf(folder.settings());
    EXPECT_EQ(rules.maxAgeDays, 3);
    EXPECT_EQ(rules.hide, (std::vector<headlinewords::Term>{{"new", "york"}, {"sport"}}));
    EXPECT_EQ(rules.only, (std::vector<headlinewords::Term>{{"café"}}));
    for (const char* days : {"-2", "soon", "", "1e3"}) {
        TempFolder other;
        other.write("settings.dat", QByteArray("[Load]\r\nmaxage=") + days + "\r\n");
        EXPECT_EQ(headlinefilter::rulesOf(other.settings()).maxAgeDays, 0) << days;
    }
}

}  // namespace
