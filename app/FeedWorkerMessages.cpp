/*
 * Turns requests and results into a byte stream and back, checking counts and ranges on the way
 * in. RecordWriter builds the records; readLine() and readRecord() take them apart into views,
 * which decodeRequest() and resultOf() turn into values. A request is decoded in one go, while
 * ResultReader buffers the chunks as they arrive and goes back to the start of a record that is
 * not all there yet. Encoders and decoders rely on the same field order and counts, so both sides
 * must change together.
 */
#include "app/FeedWorkerMessages.h"

#include <QTimeZone>
#include <charconv>
#include <limits>

#include "app/WorkerFields.h"

namespace feedworker {

namespace {

constexpr QByteArrayView kStreamName = "feedlark-feeds";
constexpr QByteArrayView kRequestKind = "request";
constexpr QByteArrayView kResultKind = "result";
constexpr QByteArrayView kEndKind = "end";

// The fields of a result before its items, and of each item.
constexpr qsizetype kResultFields = 16;
constexpr qsizetype kItemFields = 5;
constexpr qsizetype kJobFields = 3;
// The fields of a request before its jobs.
constexpr qsizetype kRequestFields = 2;

// A record's line is a few characters; a longer one is
// no part of the format, and waiting for its end would let it grow unbounded.
constexpr qsizetype kLongestLine = 64;
// One field never needs more than a cached feed's largest size allows.
constexpr qint64 kLongestField = qint64(64) << 20;
// Room for 799,996 items in one result: 16 + 5 x 799,996 = 3,999,996 fields, and one more item
// would pass the limit.
constexpr qint64 kMostFields = 4'000'000;

// Without the '\n', as readLine() gives a line, so the readers can compare it whole; a stream of
// another version differs here and is refused.
QByteArray headerText() {
    return kStreamName.toByteArray() + ' ' + QByteArray::number(kVersion);
}

QByteArray headerLine() {
    return headerText() + '\n';
}

// Builds one record. The field count goes out before the fields, so the caller works it out first
// and must then append just that many, in the order the decoder reads them.
class RecordWriter {
public:
    RecordWriter(QByteArrayView kind, qsizetype fields) {
        m_bytes = kind.toByteArray() + ' ' + QByteArray::number(fields) + '\n';
    }
    RecordWriter& bytes(QByteArrayView field) {
        workerfields::appendField(m_bytes, field);
        return *this;
    }
    RecordWriter& text(const QString& field) { return bytes(field.toUtf8()); }
    RecordWriter& number(qint64 value) { return bytes(QByteArray::number(value)); }
    RecordWriter& flag(bool value) { return bytes(QByteArrayView(value ? "1" : "0")); }
    // An invalid time becomes an empty field, which timeOf() reads back as an invalid time.
    RecordWriter& time(const QDateTime& value) {
        return value.isValid() ? number(value.toMSecsSinceEpoch()) : bytes(QByteArrayView());
    }
    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

// The whole field must be one decimal number that fits: "12x" stops short of the end and is
// refused, as are an empty field and a value too large for qint64. Negative numbers pass, so the
// callers check their own ranges.
std::optional<qint64> numberOf(QByteArrayView text) {
    qint64 value = 0;
    const char* end = text.data() + text.size();
    if (text.isEmpty() || text.front() == '+')
        return std::nullopt;
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// One record read from a stream: its kind and its fields, views into the stream.
struct Record {
    // Good only until the stream's buffer changes, so a record is turned into values before more
    // bytes are appended.
    QByteArrayView kind;
    std::vector<QByteArrayView> fields;
};

// Incomplete means that more bytes may still make it whole; Broken means that none can.
enum class Scan { Whole, Incomplete, Broken };

// Reads the line at `at` up to its '\n' into `line`; moves `at` past it.
Scan readLine(QByteArrayView bytes, qsizetype& at, QByteArrayView& line) {
    // Looks one byte past the longest line, for its '\n': 64 characters and a '\n' are accepted,
    // 65 bytes without one are Broken, fewer without one are Incomplete.
    const qsizetype searched = std::min(bytes.size() - at, kLongestLine + 1);
    const qsizetype end = bytes.sliced(at, searched).indexOf('\n');
    if (end < 0)
        return searched > kLongestLine ? Scan::Broken : Scan::Incomplete;
    line = bytes.sliced(at, end);
    at += end + 1;
    return Scan::Whole;
}

// Reads the record at `at`; on Whole, `at` is moved past it.
Scan readRecord(QByteArrayView bytes, qsizetype& at, Record& record, QString& problem) {
    // A position of its own, so that a record cut off in its fields leaves `at` at its start and
    // can be read again from there.
    qsizetype next = at;
    QByteArrayView line;
    if (const Scan scan = readLine(bytes, next, line); scan != Scan::Whole) {
        if (scan == Scan::Broken)
            problem = QStringLiteral("a record's line is too long");
        return scan;
    }
    const qsizetype space = line.indexOf(' ');
    // A space in first place would leave the kind empty, so it is refused like a line without a
    // space.
    const std::optional<qint64> count = space > 0 ? numberOf(line.sliced(space + 1)) : std::nullopt;
    if (!count || *count < 0 || *count > kMostFields) {
        problem = QStringLiteral("a record's line is not a kind and a field count");
        return Scan::Broken;
    }
    record.kind = line.first(space);
    record.fields.clear();
    // The list grows with the fields found and is not reserved from the count, so a large count
    // with nothing behind it takes no memory.
    for (qint64 field = 0; field < *count; ++field) {
        QByteArrayView bytesOfField;
        const workerfields::Scan scan =
            workerfields::readField(bytes, next, bytesOfField, kLongestField);
        if (scan == workerfields::Scan::Incomplete)
            return Scan::Incomplete;
        if (scan == workerfields::Scan::Broken) {
            problem = QStringLiteral("a field is not one");
            return Scan::Broken;
        }
        record.fields.push_back(bytesOfField);
    }
    at = next;
    return Scan::Whole;
}

// Copies the bytes, so the text outlives the buffer the field points into. Malformed UTF-8 gives
// replacement characters, not a failure.
QString textOf(QByteArrayView field) {
    return QString::fromUtf8(field);
}

// Anything but "0" or "1" is refused, not taken as true.
std::optional<bool> flagOf(QByteArrayView field) {
    if (field == "0")
        return false;
    if (field == "1")
        return true;
    return std::nullopt;
}

// A time as milliseconds since the epoch; an empty field is no time.
std::optional<QDateTime> timeOf(QByteArrayView field) {
    // Two kinds of nothing: an invalid QDateTime says that there is no time, nullopt that the
    // field is malformed.
    if (field.isEmpty())
        return QDateTime();
    const std::optional<qint64> milliseconds = numberOf(field);
    // Years 1 to 9999 either way: QDateTime holds more, but no feed date needs it.
    constexpr qint64 kLimit = qint64(253402300800000);
    if (!milliseconds || *milliseconds < -62135596800000 || *milliseconds >= kLimit)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*milliseconds, QTimeZone::utc());
}

// Reads the fields by position, in the order in which encode() writes a result; one malformed
// number, flag or time refuses the whole result.
std::optional<Result> resultOf(const std::vector<QByteArrayView>& fields) {
    const qsizetype count = qsizetype(fields.size());
    // 26 fields are the fixed 16 and two items; 27 leave one over and are refused.
    if (count < kResultFields || (count - kResultFields) % kItemFields != 0)
        return std::nullopt;
    Result result;
    const std::optional<qint64> job = numberOf(fields[0]);
    const std::optional<bool> downloaded = flagOf(fields[1]);
    const std::optional<bool> complete = flagOf(fields[2]);
    const std::optional<bool> staged = flagOf(fields[3]);
    const std::optional<qint64> status = numberOf(fields[6]);
    const std::optional<qint64> retryAfter = numberOf(fields[7]);
    const std::optional<qint64> state = numberOf(fields[9]);
    const std::optional<QDateTime> downloadedAt = timeOf(fields[11]);
    const std::optional<bool> isFeed = flagOf(fields[12]);
    const std::optional<bool> hasChannelTitle = flagOf(fields[13]);
    // Checked before the casts below: a state above 2 is no value of Feed::State, so a state added
    // there needs this bound raised. A retryAfter of -1 stands for none.
    if (!job || *job < 0 || !downloaded || !complete || !staged || !status || *status < 0 ||
        *status > 999 || !retryAfter || *retryAfter < -1 || !state || *state < 0 || *state > 2 ||
        !downloadedAt || !isFeed || !hasChannelTitle)
        return std::nullopt;
    result.job = std::size_t(*job);
    result.downloaded = *downloaded;
    result.complete = *complete;
    result.staged = *staged;
    result.failure = {textOf(fields[4]), textOf(fields[5]), long(*status), *retryAfter};
    result.movedTo = textOf(fields[8]);
    Feed& feed = result.feed;
    feed.state = Feed::State(*state);
    feed.problem = textOf(fields[10]);
    feed.downloadedAt = *downloadedAt;
    feed.isFeed = *isFeed;
    // The flag keeps an empty title apart from a missing one, as both are sent as an empty text.
    if (*hasChannelTitle)
        feed.channelTitle = textOf(fields[14]);
    feed.channelLink = textOf(fields[15]);
    feed.items.reserve(std::size_t((count - kResultFields) / kItemFields));
    for (qsizetype at = kResultFields; at < count; at += kItemFields) {
        const std::optional<QDateTime> published = timeOf(fields[std::size_t(at) + 3]);
        if (!published)
            return std::nullopt;
        feed.items.push_back({textOf(fields[std::size_t(at)]), textOf(fields[std::size_t(at) + 1]),
                              textOf(fields[std::size_t(at) + 2]), *published,
                              textOf(fields[std::size_t(at) + 4])});
    }
    return result;
}

}  // namespace

// Job 3 gives "/3.copy" under the folder. The number is filled in before the folder is joined on,
// so a "%1" in the folder's own name stays as it is.
QString stagedCopy(const QString& stagingFolder, std::size_t job) {
    return stagingFolder + QStringLiteral("/%1.copy").arg(job);
}

QString stagedValidators(const QString& stagingFolder, std::size_t job) {
    return stagingFolder + QStringLiteral("/%1.validators").arg(job);
}

QByteArray encode(const Request& request) {
    // Two jobs make 2 + 3 x 2 = 8 fields.
    RecordWriter record(kRequestKind, kRequestFields + kJobFields * qsizetype(request.jobs.size()));
    record.text(request.stagingFolder).number(request.roundLimitMs);
    for (const Job& job : request.jobs)
        record.text(job.address).text(job.cacheFile).flag(job.download);
    // The end mark closes the request; without it decodeRequest() refuses the bytes.
    return headerLine() + record.take() + streamEnd();
}

std::optional<Request> decodeRequest(QByteArrayView bytes) {
    qsizetype at = 0;
    QByteArrayView line;
    // Incomplete is as final as Broken here, since the bytes must hold the whole request at once.
    if (readLine(bytes, at, line) != Scan::Whole || line != headerText())
        return std::nullopt;
    Record record;
    QString problem;
    // Two fields alone are a request without jobs and pass; 8 are two jobs, and 9 are refused.
    if (readRecord(bytes, at, record, problem) != Scan::Whole || record.kind != kRequestKind ||
        record.fields.size() < std::size_t(kRequestFields) ||
        (record.fields.size() - kRequestFields) % kJobFields != 0)
        return std::nullopt;
    Request request;
    request.stagingFolder = textOf(record.fields[0]);
    const std::optional<qint64> roundLimit = numberOf(record.fields[1]);
    if (!roundLimit || *roundLimit <= 0)
        return std::nullopt;
    request.roundLimitMs = *roundLimit;
    for (std::size_t field = kRequestFields; field < record.fields.size(); field += kJobFields) {
        const std::optional<bool> download = flagOf(record.fields[field + 2]);
        if (!download)
            return std::nullopt;
        request.jobs.push_back(
            {textOf(record.fields[field]), textOf(record.fields[field + 1]), *download});
    }
    // The end mark must come last: bytes behind it refuse the request as well.
    Record end;
    if (readRecord(bytes, at, end, problem) != Scan::Whole || end.kind != kEndKind ||
        !end.fields.empty() || at != bytes.size())
        return std::nullopt;
    return request;
}

QByteArray streamStart() {
    return headerLine();
}

// Gives the record alone: the opening line and the end mark belong to the stream as a whole and
// come from streamStart() and streamEnd().
QByteArray encode(const Result& result) {
    const Feed& feed = result.feed;
    RecordWriter record(kResultKind, kResultFields + kItemFields * qsizetype(feed.items.size()));
    record.number(qint64(result.job))
        .flag(result.downloaded)
        .flag(result.complete)
        .flag(result.staged)
        .text(result.failure.reason)
        .text(result.failure.detail)
        .number(result.failure.status)
        .number(result.failure.retryAfterSeconds)
        .text(result.movedTo)
        .number(qint64(feed.state))
        .text(feed.problem)
        .time(feed.downloadedAt)
        .flag(feed.isFeed)
        .flag(feed.channelTitle.has_value())
        .text(feed.channelTitle.value_or(QString()))
        .text(feed.channelLink);
    for (const Item& item : feed.items)
        record.text(item.caption)
            .text(item.link)
            .text(item.guid)
            .time(item.published)
            .text(item.summary);
    return record.take();
}

QByteArray streamEnd() {
    return RecordWriter(kEndKind, 0).take();
}

bool ResultReader::append(QByteArrayView bytes) {
    // The first problem stays, and later bytes are dropped unread. Results read before it can
    // still be taken with next().
    if (!m_problem.isEmpty())
        return false;
    if (m_ended) {
        if (!bytes.isEmpty())
            m_problem = QStringLiteral("output after the end mark");
        return m_problem.isEmpty();
    }
    // What was read is dropped before more comes, so the buffer holds at most
    // one record that has not fully arrived.
    if (m_read > 0) {
        m_pending.remove(0, m_read);
        m_read = 0;
    }
    m_pending.append(bytes);
    readRecords();
    return m_problem.isEmpty();
}

// m_read moves only past whole lines and records, so a record split over two chunks stays in
// m_pending and is read from its start at the next append().
void ResultReader::readRecords() {
    if (!m_started) {
        QByteArrayView line;
        const Scan scan = readLine(m_pending, m_read, line);
        if (scan == Scan::Incomplete)
            return;
        if (scan == Scan::Broken || line != headerText()) {
            m_problem = QStringLiteral("the output does not open as the feed worker's does");
            return;
        }
        m_started = true;
    }
    Record record;
    while (m_problem.isEmpty() && !m_ended) {
        const Scan scan = readRecord(m_pending, m_read, record, m_problem);
        // Incomplete, also when no bytes are left, waits for the next append(); for Broken,
        // readRecord() has set m_problem.
        if (scan != Scan::Whole)
            return;
        // An end mark that has fields is not taken as one and falls through to the unknown kinds.
        if (record.kind == kEndKind && record.fields.empty()) {
            m_ended = true;
            // Catches bytes that came in the same chunk as the mark; append() catches those that
            // come later.
            if (m_read != m_pending.size())
                m_problem = QStringLiteral("output after the end mark");
        } else if (record.kind == kResultKind) {
            std::optional<Result> result = resultOf(record.fields);
            if (!result)
                m_problem = QStringLiteral("a result that is not one");
            else
                m_results.push_back(std::move(*result));
        } else {
            m_problem = QStringLiteral("a record of an unknown kind");
        }
    }
}

std::optional<Result> ResultReader::next() {
    if (m_taken == m_results.size())
        return std::nullopt;
    std::optional<Result> result = std::move(m_results[m_taken++]);
    // Places already taken stay in the list until the last one goes; then list and index start
    // over, so a reader that keeps up does not let it grow through the round.
    if (m_taken == m_results.size()) {
        m_results.clear();
        m_taken = 0;
    }
    return result;
}

}  // namespace feedworker
