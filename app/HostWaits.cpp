/*
 * Keeps a table of servers and the time until which each is to be left alone, mirrored in a text
 * file. The constructor loads the file, holdOf() looks a server up, and noteAnswer() updates the
 * table from an answer's status and rewrites the file through save(). A wait that has ended stays
 * in the table, because the next 429 doubles its length.
 */
#include "app/HostWaits.h"

#include <algorithm>
#include <string>

#include "net/RetryAfter.h"
#include "platform/FileReplace.h"
#include "platform/RegularFile.h"

namespace {

// A line of the file: "<until> <length> <status> <server>": seconds since
// the epoch, seconds, the HTTP status.
constexpr qint64 kLargestFile = 1 << 20;

}  // namespace

HostWaits::HostWaits(QString file) : m_file(std::move(file)) {
    QByteArray bytes;
    // With any other outcome the table starts empty and no server is held.
    if (regularfile::read(m_file.toStdString(), bytes, kLargestFile).outcome !=
        regularfile::Outcome::Read)
        return;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const QByteArray& line : bytes.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // This also skips the empty piece after the last newline.
        if (fields.size() != 4 || fields[3].isEmpty())
            continue;
        bool untilOk = false, lengthOk = false, statusOk = false;
        Wait wait{fields[0].toLongLong(&untilOk), fields[1].toLongLong(&lengthOk),
                  fields[2].toLong(&statusOk)};
        if (!untilOk || !lengthOk || !statusOk)
            continue;
        // A clock set back must not hold a server for longer than a day.
        wait.untilSeconds = std::min(wait.untilSeconds, now + retryafter::kLongest.count());
        m_waits[QString::fromUtf8(fields[3])] = wait;
    }
}

std::optional<HostWaits::Hold> HostWaits::holdOf(const QString& server) const {
    const auto found = m_waits.find(server);
    if (found == m_waits.end() || found->second.untilSeconds <= QDateTime::currentSecsSinceEpoch())
        return std::nullopt;
    return Hold{QDateTime::fromSecsSinceEpoch(found->second.untilSeconds), found->second.status};
}

void HostWaits::noteAnswer(const QString& server, long status,
                           std::optional<std::chrono::seconds> retryAfter,
                           std::chrono::seconds firstWait) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const auto found = m_waits.find(server);
    // A 503 without a Retry-After matches neither this branch nor the next, so it ends a wait like
    // any other answer.
    if ((status == 429 || status == 503) && retryAfter) {
        m_waits[server] = {now + retryAfter->count(), retryAfter->count(), status};
    } else if (status == 429) {
        // With a first wait of 600 seconds, 429s in a row give 600, 1,200, 2,400 and so on up to
        // the limit. A length that came from a Retry-After is doubled in the same way.
        qint64 length = found != m_waits.end() && found->second.lengthSeconds > 0
                            ? 2 * found->second.lengthSeconds
                            : firstWait.count();
        // The lower bound keeps a first wait of zero from storing a length that could never grow
        // by doubling.
        length = std::clamp<qint64>(length, 1, retryafter::kLongest.count());
        m_waits[server] = {now + length, length, status};
    } else if (found != m_waits.end()) {
        // The length goes too, so a later 429 starts again from firstWait.
        m_waits.erase(found);
    } else {
        return;  // nothing changed
    }
    save();
}

void HostWaits::save() const {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    std::string content;
    // Old waits are left out of the file only; the table in memory keeps them.
    for (const auto& [server, wait] : m_waits) {
        // A wait that ended is kept a day, so that the next 429 doubles it.
        if (wait.untilSeconds + retryafter::kLongest.count() < now)
            continue;
        content += std::to_string(wait.untilSeconds) + ' ' + std::to_string(wait.lengthSeconds) +
                   ' ' + std::to_string(wait.status) + ' ' + server.toStdString() + '\n';
    }
    filereplace::replaceWith(m_file.toStdString(), {content});
}
