/*
 * Downloads one resource at a time in stages that run from the event loop. An HTTP request goes
 * from start() through the size probe and probeEnded() to startTransfer(); FTP goes to
 * startTransfer() directly. The body is written to a QSaveFile, and transferEnded() commits it
 * only when it is complete, has it judged if asked, and leaves the rest to replaceTarget(). The
 * stages share the curl handle and the members that start() resets, and each way to an end passes
 * through finish(), which emits finished().
 */
#include "net/FileDownload.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QFile>
#include <cerrno>
#include <cstdio>

#include "net/BlockReceiver.h"
#include "net/CurlSession.h"
#include "net/RetryAfter.h"
#include "net/SizeProbe.h"

FileDownload::FileDownload(QObject* parent) : QObject(parent) {}

FileDownload::~FileDownload() {
    // The session goes first: its transfer may still use the header list.
    m_session.reset();
    curl_slist_free_all(m_requestHeaders);
}

bool FileDownload::start(const QString& fileName, const QString& url,
                         const DownloadOptions& options) {
    // A false from start() means that no transfer began and that finished() will not be emitted
    // for this call.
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
    m_target = fileName;
    m_options = options;
    // bodyFile() reads m_target and m_options, so both have to be set before this line. The file
    // is only named here; startTransfer() opens it.
    m_file = std::make_unique<QSaveFile>(bodyFile());
    m_address = url.toUtf8();
    m_announced = -1;
    m_failure = {};
    m_notModified = false;
    m_sentValidators =
        options.conditional ? cachevalidators::readFor(fileName, m_address) : CacheValidators();
    m_answerValidators = {};
    m_retryAfter.clear();
    m_answerStatus = 0;
    // The base against which the first redirect is resolved; followRedirect() moves it on with
    // each hop.
    m_answerAddress = QUrl(url);
    m_onlyPermanentMoves = true;
    m_permanentAddress.clear();
    download::applyRequestOptions(m_session->handle(), options);
    CURL* handle = m_session->handle();
    curl_easy_setopt(handle, CURLOPT_URL, m_address.constData());
    // The size probe asks with the same validators, so that an unchanged
    // resource costs two short answers.
    curl_slist_free_all(std::exchange(m_requestHeaders, nullptr));
    for (const QByteArray& line : cachevalidators::requestHeaders(m_sentValidators))
        m_requestHeaders = curl_slist_append(m_requestHeaders, line.constData());
    // Without validators the list is null, which takes the freed list of an earlier download off
    // the reused handle.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, m_requestHeaders);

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

// Only a timeout, a 429 or 503, or too large a length ends the download here. After any other
// failure of the probe, such as a 404, m_announced stays -1 and the transfer is tried all the
// same, so that its own end decides.
void FileDownload::probeEnded(int result) {
    CURL* handle = m_session->handle();
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // Done before any return, because the handle is used again while finish() frees m_probe.
    SizeProbe::detach(handle);
    // A server that let a timeout pass would only make us wait as long once more.
    if (result == CURLE_OPERATION_TIMEDOUT)
        return fail(
            {QStringLiteral("timed out"), QString::fromUtf8(curl_easy_strerror(CURLcode(result)))});
    // A server that asks us to keep away is not asked a second time.
    if (status == 429 || status == 503)
        return failForStatus(
            status, m_probe->retryAfter(),
            {QStringLiteral("HTTP %1").arg(status), QStringLiteral("HTTP status %1").arg(status)});
    // The length of an error page says nothing about the resource and would make a good body look
    // incomplete.
    if (status >= 200 && status <= 299)
        m_announced = m_probe->announced();
    if (m_announced > m_options.largestResource)
        return fail({QStringLiteral("too large"),
                     QStringLiteral("the server announces %1 bytes").arg(m_announced)});
    startTransfer();
}

void FileDownload::startTransfer() {
    // QSaveFile writes to a temporary file, so what stands under bodyFile() is untouched until
    // commit().
    if (!m_file->open(QIODevice::WriteOnly))
        return fail({QStringLiteral("not saved"), m_file->errorString()});
    m_phase = Phase::Transfer;
    m_receiver = std::make_unique<BlockReceiver>(*m_file, m_options.largestResource);
    CURL* handle = m_session->handle();
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &BlockReceiver::write);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, m_receiver.get());
    if (m_scheme == download::Scheme::Http) {
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &FileDownload::readHeader);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    }
    // The second callback uses m_receiver, which finish() frees. CurlSession::end() drops that
    // callback before it calls transferEnded(), so it is not asked afterwards.
    m_session->start([this](CURLcode result) { transferEnded(result); },
                     [this] { return m_receiver->takePause(); });
}

// curl calls this for each header line of each response, redirects included. A status line clears
// what the response before it left, so at the end the validators and the Retry-After are those of
// the last answer.
size_t FileDownload::readHeader(char* data, size_t size, size_t count, void* self) {
    const size_t bytes = size * count;
    auto* download = static_cast<FileDownload*>(self);
    const QByteArrayView line(data, qsizetype(bytes));
    if (line.startsWith("HTTP/")) {
        // A new response, after a redirect.
        download->m_answerValidators = {};
        download->m_retryAfter.clear();
        // "HTTP/1.1 301 Moved Permanently" gives the status 301 from its second word; a line
        // without a second word gives 0.
        const QList<QByteArray> words = line.trimmed().toByteArray().split(' ');
        download->m_answerStatus = words.size() > 1 ? words[1].toLong() : 0;
    } else if (constexpr QByteArrayView location("location:");
               line.size() > location.size() &&
               line.first(location.size()).compare(location, Qt::CaseInsensitive) == 0) {
        download->followRedirect(line.sliced(location.size()).trimmed());
    } else if (const std::optional<QByteArrayView> wait = retryafter::headerValue(line)) {
        // Kept as text, because only failForStatus() needs it and the delay has to be reckoned
        // from that moment.
        download->m_retryAfter = wait->toByteArray();
    } else if (constexpr QByteArrayView encoding("content-encoding:");
               line.size() > encoding.size() &&
               line.first(encoding.size()).compare(encoding, Qt::CaseInsensitive) == 0) {
        // Any value that is not empty turns pausing off, "identity" too, and it stays off for the
        // rest of this transfer.
        if (download->m_receiver && !line.sliced(encoding.size()).trimmed().isEmpty())
            download->m_receiver->neverPause();
    } else {
        cachevalidators::takeHeader(line, download->m_answerValidators);
    }
    // Any other count would make curl end the transfer.
    return bytes;
}

void FileDownload::followRedirect(QByteArrayView location) {
    if (m_answerStatus < 300 || m_answerStatus > 399 || location.isEmpty())
        return;
    // Resolved as curl resolves it, against the address that answered.
    m_answerAddress =
        m_answerAddress.resolved(QUrl::fromEncoded(location.toByteArray(), QUrl::TolerantMode));
    const bool permanent = m_answerStatus == 301 || m_answerStatus == 308;
    // Once false it stays false: after a 301 to B, a 302 to C and a 301 to D, m_permanentAddress
    // is still B. If the first hop is temporary, it stays empty.
    m_onlyPermanentMoves = m_onlyPermanentMoves && permanent;
    if (m_onlyPermanentMoves)
        m_permanentAddress = m_answerAddress.toString(QUrl::FullyEncoded);
}

// The order of the checks matters: a 304 is not a 2xx status and would fail isComplete(), and
// nothing is committed before the body is known to be complete.
void FileDownload::transferEnded(int result) {
    CURL* handle = m_session->handle();
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, nullptr);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, nullptr);
    download::TransferEnd end;
    end.transportOk = result == CURLE_OK && !m_receiver->refused();
    end.scheme = m_scheme;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &end.status);
    end.received = m_receiver->received();
    curl_off_t onTheWire = -1;
    if (curl_easy_getinfo(handle, CURLINFO_SIZE_DOWNLOAD_T, &onTheWire) == CURLE_OK)
        end.onTheWire = onTheWire;
    // Not modified: only an answer to the validators we sent means that.
    if (end.transportOk && end.status == 304 && !m_sentValidators.isEmpty()) {
        m_file->cancelWriting();
        QFile target(m_target);
        // setFileTime() needs an open file, and ReadWrite opens it without emptying it. With
        // staging the target is not this process's to write, so its time stays. A time that cannot
        // be set does not fail the download.
        if (!m_options.staging && target.open(QIODevice::ReadWrite))
            target.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
        m_notModified = true;
        return finish(true);
    }
    end.announced = m_announced;
    end.largestResource = m_options.largestResource;
    if (!download::isComplete(end)) {
        DownloadFailure failure;
        // Asked first, because a failed write also makes the receiver refuse the block, and a full
        // disk would be reported as too large a body.
        if (m_file->error() != QFileDevice::NoError) {
            failure = fileFailure();
        } else if (m_receiver->refused()) {
            // received() leaves out the refused block and so stays within the limit;
            // failureReason() could not see the excess from it.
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
        // An HTTP error passes on its status and Retry-After, also when curl reports an error of
        // its own. A status of 0 means that no answer came.
        if (m_scheme == download::Scheme::Http && end.status != 0 &&
            (end.status < 200 || end.status > 299))
            return failForStatus(end.status, m_retryAfter, std::move(failure));
        return fail(std::move(failure));
    }
    // Puts the finished body under bodyFile(). Without staging and without a judge that is the
    // target itself, which is replaced here.
    if (!m_file->commit())
        return fail(fileFailure());
    if (m_options.judgeBody) {
        // The judge gets a complete, closed file. A refused one is removed again, and the old
        // target stays.
        const QString refusal = m_options.judgeBody(bodyFile(), m_target);
        if (!refusal.isEmpty()) {
            QFile::remove(bodyFile());
            return fail(
                {refusal,
                 QStringLiteral("HTTP status %1, %2 bytes").arg(end.status).arg(end.received)});
        }
    }
    replaceTarget();
}

// For a target "a.xml" this is the staging path if there is one, "a.xml.new" with a judge, and
// "a.xml" otherwise. The ".new" file lies in the target's folder, so the rename stays within one
// file system.
QString FileDownload::bodyFile() const {
    if (m_options.staging)
        return m_options.staging->body;
    return m_options.judgeBody ? m_target + QStringLiteral(".new") : m_target;
}

void FileDownload::replaceTarget() {
    if (m_options.staging) {
        // The old validators go with the old body.
        CacheValidators validators = m_options.conditional ? m_answerValidators : CacheValidators();
        if (!validators.isEmpty())
            validators.addressDigest = cachevalidators::digestOf(m_address);
        // A staged body without its validators file would be half a result, so the body is removed
        // when this write fails.
        if (!cachevalidators::writeTo(m_options.staging->validators, validators)) {
            QFile::remove(bodyFile());
            return fail({QStringLiteral("not saved"), QStringLiteral("validators not written")});
        }
        return finish(true);
    }
    // Validators left beside a copy they do not belong to would ask for the
    // wrong thing; without any, the next request asks for the whole resource.
    if (m_options.conditional)
        cachevalidators::write(m_target, {});
    // std::rename() replaces an existing target in one step on POSIX systems, whereas
    // QFile::rename() refuses to overwrite. When the two names are equal, commit() has already
    // done the work.
    if (bodyFile() != m_target && std::rename(QFile::encodeName(bodyFile()).constData(),
                                              QFile::encodeName(m_target).constData()) != 0) {
        // errno is read before QFile::remove(), which could change it.
        DownloadFailure failure{QStringLiteral("not saved"), qt_error_string(errno)};
        QFile::remove(bodyFile());
        return fail(std::move(failure));
    }
    if (m_options.conditional && !m_answerValidators.isEmpty()) {
        // The digest is of the address asked for, not of the one a redirect led to, because
        // start() looks the validators up by the former.
        m_answerValidators.addressDigest = cachevalidators::digestOf(m_address);
        cachevalidators::write(m_target, m_answerValidators);
    }
    finish(true);
}

DownloadFailure FileDownload::fileFailure() const {
    const QString detail = m_file->errorString();
    // QFileDevice has no error code of its own for a full disk, so the message is compared with
    // the system's text for ENOSPC.
    const bool full = detail == qt_error_string(ENOSPC);
    return {full ? QStringLiteral("disk full") : QStringLiteral("not saved"), detail};
}

void FileDownload::failForStatus(long status, const QByteArray& retryAfter,
                                 DownloadFailure failure) {
    failure.status = status;
    // The delay is taken for these two statuses only; a 500 with a Retry-After carries none. The
    // current time goes along because HTTP allows the header to be a date.
    if ((status == 429 || status == 503) && !retryAfter.isEmpty())
        failure.retryAfter = retryafter::delayOf(retryAfter, QDateTime::currentSecsSinceEpoch());
    fail(std::move(failure));
}

void FileDownload::fail(DownloadFailure failure) {
    // Set before finish(), so that whoever hears finished() finds the reason in place.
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
    // Emitted last, because a receiver may call start() for the next download straight away; the
    // resets above would otherwise hit the new one. The session is kept for it.
    emit finished(complete);
}
