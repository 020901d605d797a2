#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

// What the strip and its feed worker say to each other. The strip writes a
// round's request to the worker's standard input; the worker writes one
// result per job to its standard output as each job ends, then an end mark,
// and exits. The worker reads bytes from any server on the internet, so the
// strip reads what it says as it would read a hostile file: every length
// and count is checked against what is there, and anything else ends the
// reading with a reason.
//
// The stream opens with a line naming the format and its version; then come
// records, each a line "<kind> <field count>" followed by its fields, each
// "<length>:<bytes>\n". Hand-written rather than QDataStream, whose reader
// sizes its buffers from the lengths it reads before it knows they are there.
namespace feedworker {

inline constexpr int kVersion = 1;

// One source of a round.
struct Job {
    QString address;    // downloaded when `download` is set
    QString cacheFile;  // the cached copy in the program's folder
    bool download = false;
    bool operator==(const Job&) const = default;
};

struct Request {
    // Where the worker puts the new copies it downloads, for the strip to
    // move into place: the worker may write nowhere else.
    QString stagingFolder;
    // The longest the round may take: a download still running then ends
    // there, "timed out".
    qint64 roundLimitMs = 120000;
    std::vector<Job> jobs;
    bool operator==(const Request&) const = default;
};

// Why a download failed, as the strip shows and keeps it.
struct Failure {
    QString reason;
    QString detail;
    long status = 0;                // the HTTP status of the answer that failed it, 0 when none
    qint64 retryAfterSeconds = -1;  // how long the server asked us to keep away, -1 when it did not
    bool operator==(const Failure&) const = default;
};

struct Item {
    QString caption;
    QString link;
    QString guid;
    QDateTime published;  // invalid when the item has no readable date
    QString summary;      // the start of its description as plain text
    bool operator==(const Item&) const = default;
};

// A cached copy as read, after the job.
struct Feed {
    enum class State { Read, Unreadable, TooLarge };
    State state = State::Unreadable;
    QString problem;         // why an existing copy was not read
    QDateTime downloadedAt;  // the copy's time; invalid when there is none
    bool isFeed = false;     // RSS or Atom, not a page or nothing
    std::optional<QString> channelTitle;
    QString channelLink;
    std::vector<Item> items;
    bool operator==(const Feed&) const = default;
};

struct Result {
    std::size_t job = 0;      // its place in the request
    bool downloaded = false;  // a download was asked and tried
    bool complete = false;    // it brought the whole resource (or "not modified")
    // A new copy and its validators wait in the staging folder under the
    // names stagedCopy() and stagedValidators() give.
    bool staged = false;
    Failure failure;
    QString movedTo;  // where permanent redirects led, for a complete download
    Feed feed;
    bool operator==(const Result&) const = default;
};

// The staging folder's names for job `job`'s new copy and its validators.
QString stagedCopy(const QString& stagingFolder, std::size_t job);
QString stagedValidators(const QString& stagingFolder, std::size_t job);

QByteArray encode(const Request& request);
// The request in `bytes`, or nothing when they are not one whole request.
std::optional<Request> decodeRequest(QByteArrayView bytes);

// The stream's opening line; the worker writes it first.
QByteArray streamStart();
QByteArray encode(const Result& result);
// The mark that ends a stream that went as planned.
QByteArray streamEnd();

// Reads the worker's output as it arrives.
class ResultReader {
public:
    // Takes more of the stream; false once it is broken (see problem()).
    bool append(QByteArrayView bytes);
    // The next whole result, when one has arrived.
    std::optional<Result> next();
    // Whether the end mark arrived.
    bool ended() const { return m_ended; }
    // Why the stream is not one; empty while it is.
    const QString& problem() const { return m_problem; }

private:
    void readRecords();

    QByteArray m_pending;
    qsizetype m_read = 0;  // bytes of m_pending already read
    std::vector<Result> m_results;
    std::size_t m_taken = 0;
    bool m_started = false;
    bool m_ended = false;
    QString m_problem;
};

}  // namespace feedworker
