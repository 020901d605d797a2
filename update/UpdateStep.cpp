#include "update/UpdateStep.h"

#include <QEventLoop>
#include <QFile>

#include "net/FileDownload.h"
#include "update/SignedPackage.h"
#include "update/UpdateSource.h"
#include "update/VersionCheck.h"

namespace updatestep {
namespace {

// A version file is a few bytes; anything much longer is not one.
constexpr qint64 kLongestVersionFile = 4096;

bool download(const QString& file, const QString& url) {
    FileDownload transfer;
    QEventLoop loop;
    bool ended = false;
    bool complete = false;
    QObject::connect(&transfer, &FileDownload::finished, &loop, [&](bool done) {
        ended = true;
        complete = done;
        loop.quit();
    });
    if (!transfer.start(file, url))
        return false;
    if (!ended)
        loop.exec();
    return complete;
}

std::optional<QString> readPublishedVersion(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLongestVersionFile)
        return std::nullopt;
    return versioncheck::publishedVersion(file.readAll());
}

}  // namespace

updateworker::Verdict run(const updateworker::Request& request) {
    updateworker::Verdict verdict;
    if (request.step == updateworker::Step::Version) {
        if (download(request.file, request.url))
            verdict.publishedVersion = readPublishedVersion(request.file);
        QFile::remove(request.file);
        return verdict;
    }
    // A file left from an earlier try would lend its permissions to the download.
    QFile::remove(request.file);
    download(request.file, request.url);
    // The signature decides, not the transfer: a partial file fails it.
    UpdateSource source;
    source.trustedPem = request.trustedPem;
    source.publisherName = request.publisherName;
    verdict.packageAccepted = signedpackage::acceptOrDelete(request.file, source);
    return verdict;
}

}  // namespace updatestep
