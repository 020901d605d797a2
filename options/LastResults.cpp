/*
 * Keeps one line of text per source, keyed by the SHA-256 digest of its address, and turns these
 * lines into results and back. Reading parses the whole file into a map and skips lines that break
 * the format. A change goes through the same parser, edits one entry in memory, stamps it with the
 * present time and writes the kept lines out again. The stamps decide which sources stay when
 * there are too many; callers get results without them.
 */
#include "options/LastResults.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/FileReplace.h"
#include "platform/RegularFile.h"

namespace lastresults {
namespace {

// A line of the file, fields separated by tabs: the address digest, the last
// success and the end of the server's wait (seconds since the epoch, 0 for
// none), the digest the last permanent redirect led to ("-" for none), when
// the line was written, and the failure, percent-encoded.
constexpr qsizetype kFieldCount = 6;
constexpr std::size_t kLargestFile = 1 << 20;
// Sources come and go; the results of the most recently noted stay.
constexpr std::size_t kMostSources = 1000;

// A result with the time it was noted, which serves to choose the lines that stay and is not
// handed to callers.
struct Line {
    Result result;
    qint64 notedAt = 0;
};

// Zero and negative numbers become an invalid time, the mark for "none".
QDateTime timeOf(qint64 seconds) {
    return seconds > 0 ? QDateTime::fromSecsSinceEpoch(seconds) : QDateTime();
}

// The reverse of timeOf(): an invalid time, or one before the epoch, is stored as 0 and so comes
// back as none.
qint64 secondsOf(const QDateTime& time) {
    return time.isValid() ? std::max<qint64>(time.toSecsSinceEpoch(), 0) : 0;
}

// Accepts what digestOf() makes, 32 bytes as 64 lowercase hex digits; uppercase digits are
// refused, as they would not match a lookup.
bool isDigest(const QByteArray& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::map<QByteArray, Line> readLines(const QString& file) {
    std::map<QByteArray, Line> lines;
    QByteArray bytes;
    // Any other outcome gives an empty map, which callers see just like a file without a usable
    // line.
    if (regularfile::read(file.toStdString(), bytes, kLargestFile).outcome !=
        regularfile::Outcome::Read)
        return lines;
    // The line break that ends the last line leaves an empty piece after it; it has one field, not
    // six, and is skipped.
    for (const QByteArray& text : bytes.split('\n')) {
        const QList<QByteArray> fields = text.split('\t');
        if (fields.size() != kFieldCount || !isDigest(fields[0]))
            continue;
        bool successOk = false, untilOk = false, notedOk = false;
        Line line;
        line.result.lastSuccess = timeOf(fields[1].toLongLong(&successOk));
        line.result.retryUntil = timeOf(fields[2].toLongLong(&untilOk));
        line.notedAt = fields[4].toLongLong(&notedOk);
        // One bad field drops the whole line, so that no half-read result is taken for a real one.
        if (!successOk || !untilOk || !notedOk || (fields[3] != "-" && !isDigest(fields[3])))
            continue;
        if (fields[3] != "-")
            line.result.movedTo = fields[3];
        line.result.failure = QString::fromUtf8(QByteArray::fromPercentEncoding(fields[5]));
        lines.emplace(fields[0], std::move(line));  // the first line of a source wins
    }
    return lines;
}

}  // namespace

QString fileIn(const QString& folder) {
    return folder + QStringLiteral("/lastresults.dat");
}

// The address is hashed as it stands: two spellings of one address, say with and without a final
// slash, count as two sources.
QByteArray digestOf(const QString& address) {
    return QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256).toHex();
}

Results read(const QString& file) {
    Results results;
    for (auto& [digest, line] : readLines(file))
        results.emplace(digest, std::move(line.result));
    return results;
}

Result of(const Results& results, const QString& address) {
    const auto found = results.find(digestOf(address));
    return found != results.end() ? found->second : Result();
}

QString describe(const Result& result, const QDateTime& now, const QLocale& locale) {
    QStringList lines;
    lines << (result.lastSuccess.isValid()
                  ? QStringLiteral("Last downloaded %1")
                        .arg(
                            locale.toString(result.lastSuccess.toLocalTime(), QLocale::ShortFormat))
                  : QStringLiteral("Not downloaded yet"));
    if (!result.failure.isEmpty())
        lines << QStringLiteral("Last download failed: %1").arg(result.failure);
    // A wait that is over is left out, though it may still be stored.
    if (result.retryUntil.isValid() && result.retryUntil > now)
        lines << QStringLiteral("Its server asked not to be asked before %1")
                     .arg(locale.toString(result.retryUntil.toLocalTime(), QLocale::ShortFormat));
    return lines.join(u'\n');
}

bool change(const QString& file, const QString& address, const std::function<void(Result&)>& edit) {
    std::map<QByteArray, Line> lines = readLines(file);
    // An address not yet in the file gets an empty result here, which `edit` then fills.
    Line& changed = lines[digestOf(address)];
    edit(changed.result);
    // Stamped before the selection below, so that the entry just changed counts among the newest.
    changed.notedAt = QDateTime::currentSecsSinceEpoch();

    // The pointers lead into `lines`, which must stay unchanged until the content is built.
    std::vector<std::pair<QByteArray, const Line*>> kept;
    for (const auto& [digest, line] : lines)
        kept.emplace_back(digest, &line);
    if (kept.size() > kMostSources) {
        // Moves the newest 1000 to the front without sorting them: of 1001 lines, the one with the
        // oldest stamp ends up last and is cut off. The order of the lines in the file does not
        // matter to readLines().
        std::nth_element(
            kept.begin(), kept.begin() + kMostSources, kept.end(),
            [](const auto& a, const auto& b) { return a.second->notedAt > b.second->notedAt; });
        kept.resize(kMostSources);
    }
    std::string content;
    for (const auto& [digest, line] : kept) {
        const Result& result = line->result;
        // The order of the fields must match the indexes in readLines(). Percent-encoding keeps
        // tabs and line breaks in the failure text from splitting the line.
        content += digest.toStdString() + '\t' + std::to_string(secondsOf(result.lastSuccess)) +
                   '\t' + std::to_string(secondsOf(result.retryUntil)) + '\t' +
                   (result.movedTo.isEmpty() ? std::string("-") : result.movedTo.toStdString()) +
                   '\t' + std::to_string(line->notedAt) + '\t' +
                   QUrl::toPercentEncoding(result.failure).toStdString() + '\n';
    }
    return filereplace::replaceWith(file.toStdString(), {content});
}

}  // namespace lastresults
