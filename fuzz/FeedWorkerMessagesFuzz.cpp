// The feed worker's output as the strip reads it: whatever bytes arrive, and
// however they are split, the reader takes whole results or names what is
// wrong; every result it takes is written back as a record that reads the same.
#include <QByteArray>

#include "app/FeedWorkerMessages.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzzcheck::bytes(data, size);
    const QByteArrayView bytes(input.data(), qsizetype(size));
    // The first byte chooses where the stream is split in two.
    const qsizetype split =
        bytes.isEmpty() ? 0 : qsizetype(std::uint8_t(bytes[0])) % (bytes.size());
    feedworker::ResultReader whole;
    feedworker::ResultReader pieces;
    whole.append(bytes);
    pieces.append(bytes.first(split));
    pieces.append(bytes.sliced(split));
    fuzzcheck::require(whole.problem().isEmpty() == pieces.problem().isEmpty(),
                       "a stream split in two reads as in one piece");
    while (std::optional<feedworker::Result> result = whole.next()) {
        feedworker::ResultReader again;
        again.append(feedworker::streamStart() + feedworker::encode(*result) +
                     feedworker::streamEnd());
        fuzzcheck::require(again.ended() && again.next() == result,
                           "a result written reads the same");
    }
    (void)feedworker::decodeRequest(bytes);
    return 0;
}
