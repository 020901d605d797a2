// The fields that name and date each item: its guid or id, and its date.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include "feed/FeedReading.h"

namespace {

headlines::FeedHeadlines read(const QByteArray& feed) {
    return headlines::readFeed(feed, QUrl("https://feeds.example/feed.xml"));
}

QStringList guidsOf(const headlines::FeedHeadlines& feed) {
    QStringList guids;
    for (const headlines::Headline& item : feed.items)
        guids << item.guid;
    return guids;
}

TEST(ItemGuids, EveryFormatNamesItsItems) {
    // A guid that is no permalink still names the item, and the first one counts.
    EXPECT_EQ(guidsOf(read("<rss version=\"2.0\"><channel>"
                           "<item><guid isPermaLink=\"false\"> tag:a,2024:1 </guid>"
                           "<guid>https://second.example/</guid></item>"
                           "<item><guid>https://g.example/2</guid></item>"
                           "<item><title>none</title></item></channel></rss>")),
              (QStringList{"tag:a,2024:1", "https://g.example/2", ""}));
    EXPECT_EQ(guidsOf(read("<feed xmlns=\"http://www.w3.org/2005/Atom\"><id>urn:feed</id>"
                           "<entry><id>urn:uuid:1</id><title>A</title></entry></feed>")),
              (QStringList{"urn:uuid:1"}));
    EXPECT_EQ(guidsOf(read("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
                           "xmlns=\"http://purl.org/rss/1.0/\"><item rdf:about=\"x\">"
                           "<title>A</title></item></rdf:RDF>")),
              (QStringList{""}));
}

TEST(ItemGuids, OnlyAPermalinkStandsInForTheLink) {
    const headlines::FeedHeadlines feed = read(
        "<rss version=\"2.0\"><channel>"
        "<item><guid isPermaLink=\"false\">https://g.example/1</guid></item>"
        "<item><guid>https://g.example/2</guid></item></channel></rss>");
    ASSERT_EQ(feed.items.size(), 2u);
    EXPECT_EQ(feed.items[0].link, "");
    EXPECT_EQ(feed.items[1].link, "https://g.example/2");
}

}  // namespace
