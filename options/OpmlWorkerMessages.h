#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

#include "options/NewsSources.h"
#include "options/OpmlFile.h"

// What the settings window and an OPML worker say to each other: the window
// never parses or writes OPML itself. To import, it sends a file's path and
// gets back the file's feeds (or why there are none); to export, it sends the
// sources and gets back the document, which it writes itself. The answers are
// read strictly: anything but a whole answer is no answer.
namespace opmlworker {

// The worker modes of the two directions.
inline constexpr const char* kReadMode = "opml-read";
inline constexpr const char* kWriteMode = "opml-write";

// An OPML file is refused beyond opmlfile::kMaxFileSize; what a worker says
// of one is never much longer.
inline constexpr qint64 kLongestAnswer = 2 * opmlfile::kMaxFileSize + 65536;

QByteArray encodeReadRequest(const QString& path);
std::optional<QString> decodeReadRequest(QByteArrayView bytes);
QByteArray encode(const opmlfile::Reading& reading);
std::optional<opmlfile::Reading> decodeReading(QByteArrayView bytes);

QByteArray encodeWriteRequest(const QList<newssources::Source>& sources);
std::optional<QList<newssources::Source>> decodeWriteRequest(QByteArrayView bytes);
QByteArray encodeDocument(const QByteArray& document);
std::optional<QByteArray> decodeDocument(QByteArrayView bytes);

}  // namespace opmlworker
