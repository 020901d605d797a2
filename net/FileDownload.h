#pragma once

#include <QByteArrayView>
#include <QObject>
#include <QSaveFile>
#include <QString>
#include <QUrl>
#include <memory>

#include "net/CacheValidators.h"
#include "net/DownloadOptions.h"
#include "net/DownloadRules.h"

class BlockReceiver;
class CurlSession;
class SizeProbe;

// One download into a file, run by the event loop: the program goes on
// while it runs and hears of its end through finished(). The bytes go to a
// temporary file beside the target, which replaces the target only when the
// transfer is complete; whatever else happens, the old file stays as it was.
// With a staging option (DownloadOptions::staging) the complete body goes to
// the staged name instead, and the target is only read.
//
// An HTTP server is asked twice: first for the announced length, reading
// only the headers of the answer, then for the resource itself.
class FileDownload : public QObject {
    Q_OBJECT
public:
    explicit FileDownload(QObject* parent = nullptr);
    ~FileDownload() override;

    // Starts downloading `url` into the file `fileName`. False when it cannot
    // start (no address, another scheme, a download running); finished() then
    // never comes.
    bool start(const QString& fileName, const QString& url, const DownloadOptions& options = {});
    bool isRunning() const { return m_phase != Phase::Idle; }
    // Why the last download failed; empty after a complete download.
    const DownloadFailure& failure() const { return m_failure; }
    // True when the last download ended with the server's word that the
    // file, as kept, is still the resource.
    bool wasNotModified() const { return m_notModified; }
    // Where the last download's permanent redirects (301, 308) led, as long as
    // every redirect before was permanent too: the address to ask from now on.
    // Empty when its first answer was no permanent redirect.
    const QString& permanentAddress() const { return m_permanentAddress; }

signals:
    // `complete`: the file now holds the complete resource.
    void finished(bool complete);

private:
    enum class Phase { Idle, Probe, Transfer };
    void probeEnded(int result);
    void startTransfer();
    void transferEnded(int result);
    void fail(DownloadFailure failure);
    // Fails for an HTTP status that asks us to keep away, with how long.
    void failForStatus(long status, const QByteArray& retryAfter, DownloadFailure failure);
    // Why writing the file failed: "disk full" or "not saved", and the system's words.
    DownloadFailure fileFailure() const;
    void finish(bool complete);
    // Puts a complete body in place of the target, and its validators beside it.
    void replaceTarget();
    // The file the body goes to: the target, or a file beside it to judge first.
    QString bodyFile() const;
    // Follows the address of a redirect's Location header.
    void followRedirect(QByteArrayView location);
    static size_t readHeader(char* data, size_t size, size_t count, void* self);

    Phase m_phase = Phase::Idle;
    std::unique_ptr<CurlSession> m_session;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<BlockReceiver> m_receiver;
    QByteArray m_address;
    DownloadOptions m_options;
    download::Scheme m_scheme = download::Scheme::None;
    qint64 m_announced = -1;
    DownloadFailure m_failure;
    std::unique_ptr<SizeProbe> m_probe;
    QString m_target;
    // The validators sent with the requests, and those of the answer.
    CacheValidators m_sentValidators;
    CacheValidators m_answerValidators;
    QByteArray m_retryAfter;  // of the transfer's answer
    struct curl_slist* m_requestHeaders = nullptr;
    bool m_notModified = false;
    // The redirects of the transfer: the status of the answer being read, the
    // address it came from, and whether every redirect so far was permanent.
    long m_answerStatus = 0;
    QUrl m_answerAddress;
    bool m_onlyPermanentMoves = true;
    QString m_permanentAddress;
};
