#include <gtest/gtest.h>

#include <QTimeZone>

#include "app/FeedWorkerMessages.h"

namespace {

using feedworker::Feed;
using feedworker::Result;
using feedworker::ResultReader;

Result fullResult() {
    Result result;
    result.job = 3;
    result.downloaded = true;
    result.complete = false;
    result.staged = true;
    result.failure = {QStringLiteral("Too many requests"), QStringLiteral("HTTP 429\nagain"), 429,
                      3600};
    result.movedTo = QStringLiteral("https://moved.example/feed:1");
    result.feed.state = Feed::State::Read;
    result.feed.downloadedAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, QTimeZone::utc());
    result.feed.isFeed = true;
    result.feed.channelTitle = QString();  // an empty title is not a missing one
    result.feed.channelLink = QStringLiteral("https://news.example/");
    result.feed.items = {
        {QStringLiteral("Zürich: 3:2 \u4e2d\u6587"), QStringLiteral("https://news.example/1"),
         QStringLiteral("tag:news.example,2026:1"),
         QDateTime::fromMSecsSinceEpoch(-86'400'000, QTimeZone::utc()),
         QStringLiteral("Two lines\nof text: 12:3\n")},
        {QString(), QString(), QString(), QDateTime(), QString()},
    };
    return result;
}

std::vector<Result> readAll(ResultReader& reader) {
    std::vector<Result> results;
    while (std::optional<Result> result = reader.next())
        results.push_back(std::move(*result));
    return results;
}

TEST(FeedWorkerMessagesTest, RequestReadsBackAsWritten) {
    feedworker::Request request;
    request.stagingFolder = QStringLiteral("/home/u/.feedlark/incoming");
    request.roundLimitMs = 4000;
    request.jobs = {{QStringLiteral("https://user:p%3Ass@news.example/a b\n"),
                     QStringLiteral("/home/u/.feedlark/feed.xml"), true},
                    {QString(), QStringLiteral("/home/u/.feedlark/feed2.xml"), false}};
    EXPECT_EQ(feedworker::decodeRequest(feedworker::encode(request)), request);

    const QByteArray whole = feedworker::encode(request);
    for (const QByteArray& damaged :
         {whole.chopped(1), whole + "x", QByteArray(whole).replace("feeds 1", "feeds 2"),
          QByteArray(whole).replace("request", "requesx"), QByteArray()})
        EXPECT_FALSE(feedworker::decodeRequest(damaged)) << damaged.toStdString();
}

TEST(FeedWorkerMessagesTest, ResultsArriveWholeHoweverTheBytesAreSplit) {
    Result empty;
    empty.feed.channelTitle.reset();
    const QByteArray stream = feedworker::streamStart() + feedworker::encode(fullResult()) +
                              feedworker::encode(empty) + feedworker::streamEnd();
    for (const qsizetype piece : {qsizetype(1), qsizetype(7), stream.size()}) {
        ResultReader reader;
        std::vector<Result> results;
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            ASSERT_TRUE(reader.append(
                QByteArrayView(stream).sliced(at).first(std::min(piece, stream.size() - at))))
                << reader.problem().toStdString();
            for (Result& result : readAll(reader))
                results.push_back(std::move(result));
        }
        EXPECT_TRUE(reader.ended());
        ASSERT_EQ(results.size(), 2u) << "pieces of " << piece;
        EXPECT_EQ(results[0], fullResult());
        EXPECT_EQ(results[1], empty);
    }
}

TEST(FeedWorkerMessagesTest, AStreamCutShortIsNotBrokenButNeverEnds) {
    const QByteArray stream = feedworker::streamStart() + feedworker::encode(fullResult());
    ResultReader reader;
    EXPECT_TRUE(reader.append(stream.chopped(5)));
    EXPECT_FALSE(reader.next());
    EXPECT_FALSE(reader.ended());
}

TEST(FeedWorkerMessagesTest, AnythingElseBreaksTheStream) {
    const QByteArray start = feedworker::streamStart();
    const QByteArray result = feedworker::encode(fullResult());
    const QByteArray end = feedworker::streamEnd();
    const struct {
        const char* what;
        QByteArray stream;
    } cases[] = {
        {"another format", "feedlark-update 1\n" + result},
        {"another version", "feedlark-feeds 2\n" + result},
        {"a header without its end", QByteArray(100, 'f')},
        {"an unknown kind", start + "picture 0\n"},
        {"no field count", start + "result\n"},
        {"a negative count", start + "result -1\n"},
        {"a count with a sign", start + "result +16\n"},
        {"a field longer than it says", start + "end 1\n2:abc\n"},
        {"a negative length", start + "end 1\n-1:\n"},
        {"a length beyond any feed", start + "end 1\n99999999999:x"},
        {"a length that never ends", start + "end 1\n" + QByteArray(80, '1')},
        {"too few fields for a result", start + "result 2\n1:0\n1:0\n"},
        {"a flag that is neither",
         start + QByteArray(result).replace("\n1:1\n1:0\n1:1\n", "\n1:1\n1:2\n1:1\n")},
        {"a job number that is not one", start + QByteArray(result).replace("\n1:3\n", "\n1:x\n")},
        {"output after the end", start + result + end + "x"},
        {"an end with fields", start + "end 1\n0:\n"},
    };
    for (const auto& broken : cases) {
        ResultReader reader;
        reader.append(broken.stream);
        EXPECT_FALSE(reader.problem().isEmpty()) << broken.what;
        EXPECT_FALSE(reader.append("more")) << broken.what;
    }
}

}  // namespace
