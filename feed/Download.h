#pragma once

#include <QString>

// Every transfer of the program into a file: the feed at start-up and on a
// change of news source, and the update packages. The bytes go to a
// temporary file beside the target, which replaces the target only when the
// transfer is complete; whatever else happens, the old file stays as it was.
// Events are processed before every block of 512 bytes, so the ticker goes on
// scrolling while a download runs.

// Downloads sURLfrom into the file sFileName; true when the file now holds the complete resource.
bool DownloadAFile(const QString& sFileName, const QString& sURLfrom);

// True while DownloadAFile runs. A call made meanwhile (from a handler that
// its event processing runs) returns false at once and touches no file.
bool isDownloadRunning();

// The length that the server announces in the "Content-Length" header of a
// full request for an http or https resource, whose body is not read; 0 when
// nothing usable is announced, for FTP, and on any failure.
qint32 GetRemoteFileSize(const QString& sURL);

// True when a file (not a folder) of that name exists.
bool Fexist(const QString& strFile);
