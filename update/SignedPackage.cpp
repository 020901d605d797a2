/*
 * Turns a downloaded package into a program file or removes it. The whole file is read into
 * memory, the signature check returns the payload out of those bytes, and that same payload is
 * written back, so the path is not read again between check and write. A failure at any step, even
 * an unopenable file, ends in the one deletion in acceptOrDelete.
 */
#include "update/SignedPackage.h"

#include <QFile>
#include <QSaveFile>
#include <optional>

#include "update/PackageSignature.h"
#include "update/UpdateSource.h"

namespace signedpackage {
namespace {

constexpr QFileDevice::Permissions kExecutable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

std::optional<QByteArray> verifiedPayload(const QString& path, const UpdateSource& source) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray package = file.readAll();
    return packagesignature::verifiedPayload(package, source.trustedPem, source.publisherName);
}

// The payload replaces the package in one rename, already executable, so the
// file is never executable with other bytes in it.
bool writeExecutable(const QString& path, const QByteArray& payload) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Returning before commit() makes QSaveFile drop its temporary file, so a short write leaves
    // the package itself as it was.
    if (out.write(payload) != payload.size() || !out.setPermissions(kExecutable))
        return false;
    return out.commit();
}

}  // namespace

bool acceptOrDelete(const QString& path, const UpdateSource& source) {
    const std::optional<QByteArray> payload = verifiedPayload(path, source);
    if (payload && writeExecutable(path, *payload))
        return true;
    QFile::remove(path);
    return false;
}

}  // namespace signedpackage
