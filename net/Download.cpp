/*
 * Waits for a download or a size probe by running a local event loop until the end callback quits
 * it. This depends on both telling their end from the event loop, after start() has returned: a
 * quit() before exec() would be lost and the wait would go on.
 */
#include "net/Download.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "net/CurlSession.h"
#include "net/DownloadRules.h"
#include "net/FileDownload.h"
#include "net/SizeProbe.h"

bool DownloadAFile(const QString& fileName, const QString& url, const DownloadOptions& options,
                   DownloadFailure* failure) {
    // The transfer is driven by the event loop of the application.
    if (!QCoreApplication::instance())
        return false;
    FileDownload download;
    bool complete = false;
    QEventLoop loop;
    QObject::connect(&download, &FileDownload::finished, &loop, [&](bool done) {
        complete = done;
        loop.quit();
    });
    if (!download.start(fileName, url, options)) {
        if (failure)
            *failure = {QStringLiteral("address refused"),
                        QStringLiteral("not an http, https or ftp address")};
        return false;
    }
    loop.exec();
    // After a success this overwrites `failure` with the empty one that start() set.
    if (failure)
        *failure = download.failure();
    return complete;
}

qint32 GetRemoteFileSize(const QString& url, const DownloadOptions& options) {
    if (!QCoreApplication::instance() || download::schemeOf(url) != download::Scheme::Http)
        return 0;
    CurlSession session;
    if (!session.isValid())
        return 0;
    download::applyRequestOptions(session.handle(), options);
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(session.handle(), CURLOPT_URL, address.constData());
    SizeProbe probe;
    probe.attach(session.handle());
    QEventLoop loop;
    // The result code is left aside, as only the announced length counts; probeResult() turns
    // 3000000000, for one, into 0.
    session.start([&](CURLcode) { loop.quit(); });
    loop.exec();
    return download::probeResult(probe.announced());
}
