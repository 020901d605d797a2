#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <functional>
#include <map>

// What the last download of each source came to, kept in one small file of
// the program's folder, so that what downloads nothing itself (--headlines
// without a source, the settings window) can tell it, after a restart too.
// Sources are named by a digest of their address, so the file holds no
// password. Each change reads the file as it is now and replaces it whole,
// so whatever process downloads may keep it; a line that does not read is
// left out, and a damaged file costs only what it held.
namespace lastresults {

struct Result {
    QDateTime lastSuccess;  // invalid: no success known
    // Why the last download failed, as the "Updated at" label says it;
    // empty after a success.
    QString failure;
    QDateTime retryUntil;  // invalid: its server asked for no wait
    // The digest of the address that the last download's permanent redirect
    // led to; empty when it had none.
    QByteArray movedTo;
    bool operator==(const Result&) const = default;
};

using Results = std::map<QByteArray, Result>;  // by address digest

// lastresults.dat in `folder`.
QString fileIn(const QString& folder);
QByteArray digestOf(const QString& address);

Results read(const QString& file);
// The result kept for `address` in `results`; an empty one when none is.
Result of(const Results& results, const QString& address);

// The result in a few lines for the user, times in `locale`: the last good
// download, why the last one failed, until when its server asked to wait.
QString describe(const Result& result, const QDateTime& now, const QLocale& locale);

// Applies `edit` to the result of `address` in the file as it is now and
// replaces the file. False when it could not be written.
bool change(const QString& file, const QString& address, const std::function<void(Result&)>& edit);

}  // namespace lastresults
