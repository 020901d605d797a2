/*
 * Encodes and decodes the four messages between the settings window and an OPML worker: a request
 * and an answer for reading, and the same for writing. Each message is a heading and a list of
 * byte fields, which workerfields packs and unpacks; text crosses as UTF-8. The decoders give
 * nullopt for what does not fit, and pairs() serves both messages that carry names and addresses.
 */
#include "options/OpmlWorkerMessages.h"

#include "app/WorkerFields.h"

namespace opmlworker {
namespace {

// Encoder and decoder of a message share its heading, so a change here must reach both processes
// together.
constexpr QByteArrayView kReadRequestHeading = "feedlark-opml-read 1";
constexpr QByteArrayView kReadingHeading = "feedlark-opml-reading 1";
constexpr QByteArrayView kWriteRequestHeading = "feedlark-opml-write 1";
constexpr QByteArrayView kDocumentHeading = "feedlark-opml-document 1";

// Far more pairs than any list of feeds has; each takes at least a few bytes.
constexpr qsizetype kMostFields = 2 * 1024 * 1024 + 1;

// Pairs of name and address after `first` leading fields.
template <typename Pair>
std::optional<QList<Pair>> pairs(const QList<QByteArray>& fields, qsizetype first) {
    // A name without its address spoils the whole message. A reading of 3 fields holds the error
    // and one pair, (3 - 1) / 2 = 1; with 4 fields one is left over. The caller makes sure that
    // there are at least `first` fields.
    if ((fields.size() - first) % 2 != 0)
        return std::nullopt;
    QList<Pair> out;
    out.reserve((fields.size() - first) / 2);
    for (qsizetype i = first; i < fields.size(); i += 2)
        out.append({QString::fromUtf8(fields[i]), QString::fromUtf8(fields[i + 1])});
    return out;
}

}  // namespace

QByteArray encodeReadRequest(const QString& path) {
    return workerfields::write(kReadRequestHeading, {path.toUtf8()});
}

std::optional<QString> decodeReadRequest(QByteArrayView bytes) {
    const auto fields = workerfields::read(bytes, kReadRequestHeading, 1);
    // An empty path names no file, so it is refused like a broken message.
    if (!fields || fields->at(0).isEmpty())
        return std::nullopt;
    return QString::fromUtf8(fields->at(0));
}

// The error first (empty when the file is a list of feeds), then name and
// address of each outline.
QByteArray encode(const opmlfile::Reading& reading) {
    QList<QByteArray> fields{reading.error.toUtf8()};
    for (const opmlfile::Outline& outline : reading.outlines)
        fields << outline.name.toUtf8() << outline.url.toUtf8();
    return workerfields::write(kReadingHeading, fields);
}

std::optional<opmlfile::Reading> decodeReading(QByteArrayView bytes) {
    // Checked before the bytes are split, so an oversized answer costs no list of fields.
    if (bytes.size() > kLongestAnswer)
        return std::nullopt;
    // kMostFields is odd because of this message: the error and 1048576 pairs make 2097153 fields.
    const auto fields = workerfields::readList(bytes, kReadingHeading, kMostFields);
    // The error field is there even when it is empty, so an answer without fields is not whole.
    if (!fields || fields->isEmpty())
        return std::nullopt;
    auto outlines = pairs<opmlfile::Outline>(*fields, 1);
    if (!outlines)
        return std::nullopt;
    opmlfile::Reading reading{QString::fromUtf8(fields->at(0)), std::move(*outlines)};
    // A file with an error has no feeds to take.
    if (!reading.error.isEmpty() && !reading.outlines.isEmpty())
        return std::nullopt;
    return reading;
}

QByteArray encodeWriteRequest(const QList<newssources::Source>& sources) {
    QList<QByteArray> fields;
    for (const newssources::Source& source : sources)
        fields << source.name.toUtf8() << source.url.toUtf8();
    return workerfields::write(kWriteRequestHeading, fields);
}

std::optional<QList<newssources::Source>> decodeWriteRequest(QByteArrayView bytes) {
    const auto fields = workerfields::readList(bytes, kWriteRequestHeading, kMostFields);
    if (!fields)
        return std::nullopt;
    // No fields at all is a valid request: it gives an empty list, not nullopt.
    return pairs<newssources::Source>(*fields, 0);
}

// The document stays bytes throughout, with no conversion to QString on the way.
QByteArray encodeDocument(const QByteArray& document) {
    return workerfields::write(kDocumentHeading, {document});
}

std::optional<QByteArray> decodeDocument(QByteArrayView bytes) {
    if (bytes.size() > kLongestAnswer)
        return std::nullopt;
    const auto fields = workerfields::read(bytes, kDocumentHeading, 1);
    if (!fields)
        return std::nullopt;
    return fields->at(0);
}

}  // namespace opmlworker
