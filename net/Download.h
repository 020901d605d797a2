#pragma once

#include <QString>

#include "net/DownloadOptions.h"

// The transfers that a caller waits for: the `--headlines` command and the
// update check, which run before any window. Meanwhile the event loop runs
// the transfer. The ticker's own downloads do not wait (see FileDownload).

// Downloads `url` into the file `fileName`; true when the file now holds the
// complete resource. Otherwise the file stays as it was, and `failure`, when
// given, tells why.
bool DownloadAFile(const QString& fileName, const QString& url, const DownloadOptions& options = {},
                   DownloadFailure* failure = nullptr);

// The length that the server announces in the "Content-Length" header of a
// full request for an http or https resource, whose body is not read; 0 when
// nothing usable is announced, for FTP, and on any failure.
qint32 GetRemoteFileSize(const QString& url, const DownloadOptions& options = {});
