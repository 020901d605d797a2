#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reading the cached feed into the feed text buffer.
namespace feedfile {

// The feed's bytes as text: decoded by their byte-order mark or by the
// encoding that the XML declaration names (UTF-8 when neither is present, and
// windows-1252 for undeclared bytes that are not UTF-8).
QString decode(const QByteArray& bytes);

// The text with "\r\n" after every line. A line ends at CR, at CR LF or at the
// end of the text; a lone LF stays inside its line. Empty text stays empty.
QString withLineEnds(const QString& text);

// decode() and withLineEnds() of the file, or nullopt when it cannot be read.
std::optional<QString> read(const QString& path);

}  // namespace feedfile
