#pragma once

#include <QObject>
#include <QString>

#include "net/DownloadOptions.h"

// Every transfer of the program into a file: the feed at start-up and on a
// change of news source, and the update packages. The bytes go to a
// temporary file beside the target, which replaces the target only when the
// transfer is complete; whatever else happens, the old file stays as it was.
// A call returns when the transfer has ended; meanwhile the event loop runs
// the transfer, and with it the ticker's scroll, its menu and its dialogs.

// Downloads `url` into the file `fileName`; true when the file now holds the complete resource.
bool DownloadAFile(const QString& fileName, const QString& url,
                   const DownloadOptions& options = {});

// The length that the server announces in the "Content-Length" header of a
// full request for an http or https resource, whose body is not read; 0 when
// nothing usable is announced, for FTP, and on any failure.
qint32 GetRemoteFileSize(const QString& url, const DownloadOptions& options = {});

// One download runs at a time: a DownloadAFile call made while another runs
// (from a handler that its event processing runs) returns false at once and
// touches no file. This tells whether one runs, and when it has finished.
class DownloadActivity : public QObject {
    Q_OBJECT
public:
    static DownloadActivity& instance();
    bool isRunning() const { return m_running; }

signals:
    void finished();

private:
    friend class RunningDownload;
    bool m_running = false;
};

// DownloadActivity::instance().isRunning().
bool isDownloadRunning();
