// What the settings window and its OPML worker say to each other: the feeds
// of a file and a document go through whole, and nothing else is taken.
#include <gtest/gtest.h>

#include "options/OpmlWorkerMessages.h"
#include "tests/support/QtPrinting.h"

namespace {

TEST(OpmlWorkerMessages, GoThroughWhole) {
    const QString path = QStringLiteral("/home/a: b/\nfeeds.opml");
    EXPECT_EQ(opmlworker::decodeReadRequest(opmlworker::encodeReadRequest(path)), path);

    const opmlfile::Reading reading{
        {}, {{"Code & more", "http://127.0.0.1/code/"}, {"", "https://127.0.0.1/x.atom"}}};
    const auto readingBack = opmlworker::decodeReading(opmlworker::encode(reading));
    ASSERT_TRUE(readingBack);
    EXPECT_EQ(readingBack->error, QString());
    EXPECT_EQ(readingBack->outlines, reading.outlines);
    const opmlfile::Reading refused{QStringLiteral("is not OPML"), {}};
    EXPECT_EQ(opmlworker::decodeReading(opmlworker::encode(refused))->error, refused.error);

    const QList<newssources::Source> sources{{"One", "http://127.0.0.1/one.xml"}};
    EXPECT_EQ(opmlworker::decodeWriteRequest(opmlworker::encodeWriteRequest(sources)), sources);
    EXPECT_EQ(opmlworker::decodeWriteRequest(opmlworker::encodeWriteRequest({})),
              QList<newssources::Source>());
    const QByteArray document("<opml>\n</opml>\n");
    EXPECT_EQ(opmlworker::decodeDocument(opmlworker::encodeDocument(document)), document);
}

TEST(OpmlWorkerMessages, TakeNothingButAWholeAnswer) {
    const QByteArray heading = "feedlark-opml-reading 1\n";
    for (const QByteArray& answer : {
             QByteArray(),
             heading,                                      // not even the error field
             heading + "0:\n3:One\n",                      // a name without its address
             heading + "5:wrong\n3:One\n4:http\n",         // an error and feeds
             heading + "0:\n3:One\n4:http\n" + "garbage",  // more after the last field
             QByteArray("feedlark-opml-reading 2\n0:\n"),  // another version of the format
         })
        EXPECT_FALSE(opmlworker::decodeReading(answer)) << answer.toStdString();
    EXPECT_FALSE(opmlworker::decodeDocument("feedlark-opml-document 1\n6:<opml\n"));
}

}  // namespace
