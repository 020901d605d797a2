#include "net/FileDownload.h"

#include <cerrno>

#include "net/BlockReceiver.h"
#include "net/CurlSession.h"
#include "net/SizeProbe.h"

FileDownload::FileDownload(QObject* parent) : QObject(parent) {}

FileDownload::~FileDownload() = default;

bool FileDownload::start(const QString& fileName, const QString& url,
                         const DownloadOptions& options) {
    if (isRunning() || fileName.isEmpty() || url.isEmpty())
        return false;
    m_scheme = download::schemeOf(url);
    if (m_scheme == download::Scheme::None)
        return false;
    // One session for every download of this object, so that connections are
    // reused; it is never replaced from within its own callback.
    if (!m_session)
        m_session = std::make_unique<CurlSession>();
    if (!m_session->isValid())
        return false;
    m_file = std::make_unique<QSaveFile>(fileName);
    m_options = options;
    m_address = url.toUtf8();
    m_announced = -1;
    m_failure = {};
    download::applyRequestOptions(m_session->handle(), options);
    CURL* handle = m_session->handle();
    curl_easy_setopt(handle, CURLOPT_URL, m_address.constData());

    // FTP announces no length in a header, so only HTTP is asked twice.
    if (m_scheme != download::Scheme::Http) {
        // From the event loop, as every end is told: never from within start().
        m_phase = Phase::Transfer;
        QMetaObject::invokeMethod(this, &FileDownload::startTransfer, Qt::QueuedConnection);
        return true;
    }
    m_phase = Phase::Probe;
    m_probe = std::make_unique<SizeProbe>();
    m_probe->attach(handle);
    m_session->start([this](CURLcode result) { probeEnded(result); });
    return true;
}

void FileDownload::probeEnded(int result) {
    CURL* handle = m_session->handle();
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    SizeProbe::detach(handle);
    // A server that let a timeout pass would only make us wait as long once more.
    if (result == CURLE_OPERATION_TIMEDOUT)
        return fail(
            {QStringLiteral("timed out"), QString::fromUtf8(curl_easy_strerror(CURLcode(result)))});
    if (status >= 200 && status <= 299)
        m_announced = m_probe->announced();
    if (m_announced > m_options.largestResource)
        return fail({QStringLiteral("too large"),
                     QStringLiteral("the server announces %1 bytes").arg(m_announced)});
    startTransfer();
}

void FileDownload::startTransfer() {
    if (!m_file->open(QIODevice::WriteOnly))
        return fail({QStringLiteral("not saved"), m_file->errorString()});
    m_phase = Phase::Transfer;
    m_receiver = std::make_unique<BlockReceiver>(*m_file, m_options.largestResource);
    CURL* handle = m_session->handle();
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &BlockReceiver::write);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, m_receiver.get());
    m_session->start([this](CURLcode result) { transferEnded(result); },
                     [this] { return m_receiver->takePause(); });
}

void FileDownload::transferEnded(int result) {
    download::TransferEnd end;
    end.transportOk = result == CURLE_OK && !m_receiver->refused();
    end.scheme = m_scheme;
    curl_easy_getinfo(m_session->handle(), CURLINFO_RESPONSE_CODE, &end.status);
    end.received = m_receiver->received();
    end.announced = m_announced;
    end.largestResource = m_options.largestResource;
    if (!download::isComplete(end)) {
        DownloadFailure failure;
        if (m_file->error() != QFileDevice::NoError) {
            failure = fileFailure();
        } else if (m_receiver->refused()) {
            failure = {QStringLiteral("too large"),
                       QStringLiteral("more than %1 bytes").arg(m_options.largestResource)};
        } else {
            failure.reason = download::failureReason(result, end);
            failure.detail =
                result != CURLE_OK
                    ? QString::fromUtf8(curl_easy_strerror(CURLcode(result)))
                    : QStringLiteral("HTTP status %1, %2 bytes").arg(end.status).arg(end.received);
        }
        m_file->cancelWriting();
        return fail(std::move(failure));
    }
    if (!m_file->commit())
        return fail(fileFailure());
    finish(true);
}

DownloadFailure FileDownload::fileFailure() const {
    const QString detail = m_file->errorString();
    const bool full = detail == qt_error_string(ENOSPC);
    return {full ? QStringLiteral("disk full") : QStringLiteral("not saved"), detail};
}

void FileDownload::fail(DownloadFailure failure) {
    m_failure = std::move(failure);
    finish(false);
}

void FileDownload::finish(bool complete) {
    m_phase = Phase::Idle;
    // Closes a file left open, without replacing the target.
    if (m_file && m_file->isOpen())
        m_file->cancelWriting();
    m_receiver.reset();
    m_probe.reset();
    emit finished(complete);
}
