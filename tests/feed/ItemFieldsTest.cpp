// The fields that name and date each item: its guid or id, and its date.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include "feed/FeedReading.h"

namespace {

// The document comes from memory and the address is the same for each call, so results differ only
// by the markup.
headlines::FeedHeadlines read(const QByteArray& feed) {
    return headlines::readFeed(feed, QUrl("https://feeds.example/feed.xml"));
}

// Gives one entry per item in feed order. An item without a guid adds an empty string instead of
// being left out, so positions still match the items.
QStringList guidsOf(const headlines::FeedHeadlines& feed) {
    QStringList guids;
    for (const headlines::Headline& item : feed.items)
        guids << item.guid;
    return guids;
}

// Whole lists are compared, which also fixes the number and order of the items. In the RSS case
// the spaces around the first guid are trimmed, and the item with only a title stays in the list
// with an empty guid.
TEST(ItemGuids, EveryFormatNamesItsItems) {
    // A guid that is no permalink still names the item, and the first one counts.
    EXPECT_EQ(guidsOf(read("<rss version=\"2.0\"><channel>"
                           "<item><guid isPermaLink=\"false\"> tag:a,2024:1 </guid>"
                           "<guid>https://second.example/</guid></item>"
                           "<item><guid>https://g.example/2</guid></item>"
                           "<item><title>none</title></item></channel></rss>")),
              (QStringList{"tag:a,2024:1", "https://g.example/2", ""}));
    // The feed's own id, urn:feed, must not reach the entry, nor add a row of its own.
    EXPECT_EQ(guidsOf(read("<feed xmlns=\"http://www.w3.org/2005/Atom\"><id>urn:feed</id>"
                           "<entry><id>urn:uuid:1</id><title>A</title></entry></feed>")),
              (QStringList{"urn:uuid:1"}));
    // The rdf:about attribute is not taken as a guid, so this item's stays empty although it has
    // one.
    EXPECT_EQ(guidsOf(read("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
                           "xmlns=\"http://purl.org/rss/1.0/\"><item rdf:about=\"x\">"
                           "<title>A</title></item></rdf:RDF>")),
              (QStringList{""}));
}

// Neither item has a link element. A guid without the isPermaLink attribute counts as a permalink
// and fills the link; one marked false does not, even though its text is a web address.
TEST(ItemGuids, OnlyAPermalinkStandsInForTheLink) {
    const headlines::FeedHeadlines feed = read(
        "<rss version=\"2.0\"><channel>"
        "<item><guid isPermaLink=\"false\">https://g.example/1</guid></item>"
        "<item><guid>https://g.example/2</guid></item></channel></rss>");
    // The count has to stop the test on failure, since the lines below index both items.
    ASSERT_EQ(feed.items.size(), 2u);
    EXPECT_EQ(feed.items[0].link, "");
    EXPECT_EQ(feed.items[1].link, "https://g.example/2");
}

// An item without a valid date gives "-", which keeps the rows in step with the items. The format
// writes a trailing Z only for a UTC time, so comparing these strings also checks the conversion.
QStringList datesOf(const headlines::FeedHeadlines& feed) {
    QStringList dates;
    for (const headlines::Headline& item : feed.items)
        dates << (item.published.isValid() ? item.published.toString(Qt::ISODate) : "-");
    return dates;
}

// Offsets are applied on the way: 10:00 +0100 becomes 09:00Z, and 12:00-02:00 becomes 14:00Z. The
// RSS channel has a pubDate of its own, yet item D, which has none, stays undated. In Atom 0.3,
// modified stands before issued in entry A and issued still wins, so the choice goes by name and
// not by position.
TEST(ItemDatesInFeeds, EachFormatGivesItsDate) {
    // RSS 2.0: pubDate, else dc:date; an unreadable date is no date and no fault.
    EXPECT_EQ(datesOf(read("<rss version=\"2.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                           "<channel><pubDate>Mon, 01 Jan 2024 10:00:00 GMT</pubDate>"
                           "<item><title>A</title><pubDate>Tue, 02 Jan 2024 10:00:00 +0100"
                           "</pubDate></item>"
                           "<item><title>B</title><dc:date>2024-01-03T10:00:00Z</dc:date></item>"
                           "<item><title>C</title><pubDate>soon</pubDate></item>"
                           "<item><title>D</title></item></channel></rss>")),
              (QStringList{"2024-01-02T09:00:00Z", "2024-01-03T10:00:00Z", "-", "-"}));
    // RSS 1.0: dc:date.
    EXPECT_EQ(datesOf(read("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
                           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                           "xmlns=\"http://purl.org/rss/1.0/\"><item rdf:about=\"x\">"
                           "<title>A</title><dc:date>2022-12-17T12:00:00+00:00</dc:date></item>"
                           "</rdf:RDF>")),
              (QStringList{"2022-12-17T12:00:00Z"}));
    // Atom 1.0: published before updated, whatever their order; the feed's own
    // updated is no item's date.
    EXPECT_EQ(datesOf(read("<feed xmlns=\"http://www.w3.org/2005/Atom\">"
                           "<updated>2024-05-01T00:00:00Z</updated>"
                           "<entry><title>A</title><updated>2024-02-02T00:00:00Z</updated>"
                           "<published>2024-02-01T00:00:00Z</published></entry>"
                           "<entry><title>B</title><updated>2024-03-01T12:00:00-02:00</updated>"
                           "</entry><entry><title>C</title></entry></feed>")),
              (QStringList{"2024-02-01T00:00:00Z", "2024-03-01T14:00:00Z", "-"}));
    // Atom 0.3: issued, else modified.
    EXPECT_EQ(datesOf(read("<feed version=\"0.3\" xmlns=\"http://purl.org/atom/ns#\">"
                           "<entry><title>A</title><modified>2004-01-02T00:00:00Z</modified>"
                           "<issued>2004-01-01T00:00:00Z</issued></entry>"
                           "<entry><title>B</title><modified>2004-01-03T00:00:00Z</modified>"
                           "</entry></feed>")),
              (QStringList{"2004-01-01T00:00:00Z", "2004-01-03T00:00:00Z"}));
}

TEST(ChannelTitles, DublinCoreNamesAChannelWithoutTitle) {
    // Each document below has to declare this prefix, or its dc:title would belong to no
    // namespace.
    const QByteArray dc = "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";
    // The fallback text occurs in none of the documents, so a title that is absent cannot be
    // mistaken for one that is empty.
    EXPECT_EQ(read("<rss version=\"2.0\" " + dc +
                   "><channel><dc:title>From DC</dc:title><item><title>A</title></item>"
                   "</channel></rss>")
                  .channelTitle.value_or("<none>"),
              "From DC");
    // The plain title comes second here and still wins; a reader that kept the first title it met
    // would answer "From DC".
    EXPECT_EQ(read("<rss version=\"2.0\" " + dc +
                   "><channel><dc:title>From DC</dc:title><title>Own</title></channel></rss>")
                  .channelTitle.value_or("<none>"),
              "Own");
    // An item's dc:title stays the item's.
    EXPECT_EQ(read("<rss version=\"2.0\" " + dc +
                   "><channel><item><dc:title>Item</dc:title></item></channel></rss>")
                  .channelTitle.value_or("<none>"),
              "<none>");
}

// The page carries a title, loose paragraphs and two Atom feeds. Only the first feed counts, and
// nothing from the page around it may leak into the result.
TEST(WrappedFeeds, AnAtomFeedInsideAnXhtmlPageIsRead) {
    const headlines::FeedHeadlines feed = read(
        "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"
        "<head><title>Page</title></head><body><p>Our news:</p>"
        "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Wrapped</title>"
        "<link href=\"https://w.example/\"/>"
        "<entry><title>A</title><link href=\"https://w.example/a\"/></entry>"
        "<entry><title>B</title></entry></feed>"
        "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><title>Second feed</title>"
        "</entry></feed><p>the end</p></body></html>");
    EXPECT_TRUE(feed.isFeed);
    // The page's own title, "Page", comes earlier in the document and must not be taken for the
    // channel's.
    EXPECT_EQ(feed.channelTitle.value_or("<none>"), "Wrapped");
    // Three items would mean that the second feed had been joined to the first. The check also
    // guards the indexing below.
    ASSERT_EQ(feed.items.size(), 2u);
    EXPECT_EQ(feed.items[0].caption, "A");
    EXPECT_EQ(feed.items[0].link, "https://w.example/a");
    // A page with no Atom feed, or with RSS inside, stays no feed.
    EXPECT_FALSE(read("<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><rss><channel>"
                      "<item><title>A</title></item></channel></rss></body></html>")
                     .isFeed);
    // The br is left open, so this is not well-formed XML; the answer must still be a plain "no
    // feed".
    EXPECT_FALSE(read("<html><body><p>Moved<br></p></body></html>").isFeed);
}

}  // namespace
