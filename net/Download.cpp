#include "net/Download.h"

#include <QCoreApplication>
#include <QSaveFile>

#include "net/BlockReceiver.h"
#include "net/CurlSession.h"
#include "net/DownloadOptions.h"
#include "net/DownloadRules.h"

// Marks the download as running for its lifetime, and tells when it has finished.
class RunningDownload {
public:
    RunningDownload() { DownloadActivity::instance().m_running = true; }
    ~RunningDownload() {
        DownloadActivity::instance().m_running = false;
        emit DownloadActivity::instance().finished();
    }
    RunningDownload(const RunningDownload&) = delete;
    RunningDownload& operator=(const RunningDownload&) = delete;
};

namespace {

struct ProbeResult {
    qint64 announced = -1;  // -1: no usable length announced
    long status = 0;
    bool serverSilent = false;  // the server let a timeout pass
};

size_t readProbeHeader(char* data, size_t size, size_t count, void* state) {
    const size_t bytes = size * count;
    auto* probe = static_cast<ProbeResult*>(state);
    const QByteArrayView line(data, qsizetype(bytes));
    if (line.startsWith("HTTP/"))
        probe->announced = -1;  // a new response, after a redirect
    else if (const std::optional<qint64> length = download::contentLengthHeader(line))
        probe->announced = *length;
    return bytes;
}

size_t stopAtBody(char*, size_t, size_t, void*) {
    return 0;  // the probe wants the headers only; this ends its transfer
}

// The full request whose "Content-Length" header tells the size. The event
// loop runs while it waits.
ProbeResult probeSize(CurlSession& session, const QByteArray& url) {
    ProbeResult probe;
    CURL* handle = session.handle();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &readProbeHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &probe);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &stopAtBody);
    const CURLcode result = session.run();
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &probe.status);
    probe.serverSilent = result == CURLE_OPERATION_TIMEDOUT;
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, nullptr);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, nullptr);
    return probe;
}

// Writes the body into the file as it arrives, in turns with the program's
// other events, and tells whether the client finished and the file took every byte.
struct Received {
    bool finished = false;
    qint64 bytes = 0;
};

Received transfer(CurlSession& session, QSaveFile& file, qint64 largestResource) {
    BlockReceiver receiver(file, largestResource);
    CURL* handle = session.handle();
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &BlockReceiver::write);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &receiver);
    const CURLcode result = session.run([&receiver] { return receiver.takePause(); });
    return {result == CURLE_OK && !receiver.refused(), receiver.received()};
}

}  // namespace

DownloadActivity& DownloadActivity::instance() {
    static DownloadActivity activity;
    return activity;
}

bool isDownloadRunning() {
    return DownloadActivity::instance().isRunning();
}

bool DownloadAFile(const QString& fileName, const QString& url, const DownloadOptions& options) {
    // The transfer is driven by the event loop of the application.
    if (isDownloadRunning() || !QCoreApplication::instance())
        return false;
    if (fileName.isEmpty() || url.isEmpty())
        return false;
    const download::Scheme scheme = download::schemeOf(url);
    if (scheme == download::Scheme::None)
        return false;
    const RunningDownload running;

    CurlSession session;
    if (!session.isValid())
        return false;
    download::applyRequestOptions(session.handle(), options);
    const QByteArray address = url.toUtf8();

    // FTP announces no length in a header, so only HTTP is asked twice.
    qint64 announced = -1;
    if (scheme == download::Scheme::Http) {
        const ProbeResult probe = probeSize(session, address);
        if (probe.serverSilent)
            return false;  // asking again would only wait as long once more
        if (probe.status >= 200 && probe.status <= 299)
            announced = probe.announced;
        if (announced > options.largestResource)
            return false;
    }

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    curl_easy_setopt(session.handle(), CURLOPT_URL, address.constData());
    const Received received = transfer(session, file, options.largestResource);
    download::TransferEnd end;
    end.transportOk = received.finished;
    end.scheme = scheme;
    curl_easy_getinfo(session.handle(), CURLINFO_RESPONSE_CODE, &end.status);
    end.received = received.bytes;
    end.announced = announced;
    end.largestResource = options.largestResource;
    if (!download::isComplete(end)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

qint32 GetRemoteFileSize(const QString& url, const DownloadOptions& options) {
    if (!QCoreApplication::instance() || download::schemeOf(url) != download::Scheme::Http)
        return 0;
    CurlSession session;
    if (!session.isValid())
        return 0;
    download::applyRequestOptions(session.handle(), options);
    return download::probeResult(probeSize(session, url.toUtf8()).announced);
}
