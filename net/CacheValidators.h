#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// What a server said of the copy kept of its resource, so that the next
// request asks only for a changed one: the ETag and Last-Modified of the
// answer, kept in a small file beside the copy. The address is kept as a
// digest, so the file holds no password, and validators are sent back only
// to the address they came from.
struct CacheValidators {
    QByteArray addressDigest;
    QByteArray etag;
    QByteArray lastModified;

    bool isEmpty() const { return etag.isEmpty() && lastModified.isEmpty(); }
};

namespace cachevalidators {

// The file beside the copy `target` that holds its validators.
QString fileFor(const QString& target);

QByteArray digestOf(const QByteArray& address);

// The validators kept for `target`, when they came from `address` and the
// copy is there; empty otherwise.
CacheValidators readFor(const QString& target, const QByteArray& address);

// Keeps `validators` for `target`, replacing the file at once; with none,
// removes the file. False when it could not be written.
bool write(const QString& target, const CacheValidators& validators);

// Writes `validators` to the file `file` itself, replacing it at once; with
// none, an empty file: the form in which a download that may not write
// beside the copy leaves them, for the one that moves the copy into place.
bool writeTo(const QString& file, const CacheValidators& validators);

// The request header lines that send the validators back.
QList<QByteArray> requestHeaders(const CacheValidators& validators);

// Takes the ETag or Last-Modified of one response header line into
// `validators`; other lines leave them as they are.
void takeHeader(QByteArrayView line, CacheValidators& validators);

}  // namespace cachevalidators
