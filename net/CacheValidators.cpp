/*
 * Turns response headers into validators, stores them as text with one key and value a line, and
 * turns them back into request headers. takeHeader() gathers them from an answer, the caller sets
 * addressDigest, and write() or writeTo() stores them. readFor() gives them back only when that
 * digest matches the address asked for, and requestHeaders() makes the lines to send.
 */
#include "net/CacheValidators.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace cachevalidators {
namespace {

constexpr QByteArrayView kAddressKey = "address ";
constexpr QByteArrayView kEtagKey = "etag ";
constexpr QByteArrayView kLastModifiedKey = "last-modified ";

// A value goes back into a request header: no line break may ride along.
bool isHeaderSafe(QByteArrayView value) {
    for (const char c : value)
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    return true;
}

}  // namespace

QString fileFor(const QString& target) {
    return target + QStringLiteral(".validators");
}

QByteArray digestOf(const QByteArray& address) {
    return QCryptographicHash::hash(address, QCryptographicHash::Sha256).toHex();
}

CacheValidators readFor(const QString& target, const QByteArray& address) {
    if (!QFileInfo(target).isFile())
        return {};
    QFile file(fileFor(target));
    // A few short lines; anything longer was not written here.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 16384)
        return {};
    CacheValidators validators;
    // Each stored line ends in '\n', so the last piece of the split is empty and matches no key.
    // If a key comes twice, its last value stays.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(kAddressKey))
            validators.addressDigest = line.mid(kAddressKey.size());
        else if (line.startsWith(kEtagKey))
            validators.etag = line.mid(kEtagKey.size());
        else if (line.startsWith(kLastModifiedKey))
            validators.lastModified = line.mid(kLastModifiedKey.size());
    }
    // An empty file leaves the digest empty and fails here, as a SHA-256 in hex has 64 characters.
    // The split has used up every '\n', so isHeaderSafe() can only find a '\r' or '\0' in a value.
    if (validators.addressDigest != digestOf(address) || !isHeaderSafe(validators.etag) ||
        !isHeaderSafe(validators.lastModified))
        return {};
    return validators;
}

bool write(const QString& target, const CacheValidators& validators) {
    const QString name = fileFor(target);
    if (validators.isEmpty())
        return !QFileInfo::exists(name) || QFile::remove(name);
    return writeTo(name, validators);
}

bool writeTo(const QString& name, const CacheValidators& validators) {
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!validators.isEmpty()) {
        file.write(kAddressKey.toByteArray() + validators.addressDigest + '\n');
        if (!validators.etag.isEmpty())
            file.write(kEtagKey.toByteArray() + validators.etag + '\n');
        if (!validators.lastModified.isEmpty())
            file.write(kLastModifiedKey.toByteArray() + validators.lastModified + '\n');
    }
    // QSaveFile remembers a failed write, so commit() reports it and the old file stays; the
    // single writes need no check.
    return file.commit();
}

QList<QByteArray> requestHeaders(const CacheValidators& validators) {
    QList<QByteArray> lines;
    if (!validators.etag.isEmpty())
        lines.append("If-None-Match: " + validators.etag);
    if (!validators.lastModified.isEmpty())
        lines.append("If-Modified-Since: " + validators.lastModified);
    return lines;
}

void takeHeader(QByteArrayView line, CacheValidators& validators) {
    // The first colon splits the line, so the colons of a time such as 07:28:00 stay in the value.
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return;
    const QByteArrayView name = line.first(colon).trimmed();
    const QByteArray value = line.sliced(colon + 1).trimmed().toByteArray();
    if (value.isEmpty() || value.size() > 1024 || !isHeaderSafe(value))
        return;
    if (name.compare(QByteArrayView("etag"), Qt::CaseInsensitive) == 0)
        validators.etag = value;
    else if (name.compare(QByteArrayView("last-modified"), Qt::CaseInsensitive) == 0)
        validators.lastModified = value;
}

}  // namespace cachevalidators
