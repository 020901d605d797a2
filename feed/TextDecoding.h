#pragma once

#include <QString>
#include <QStringView>

// Turning raw pieces of feed text into what a reader sees.
namespace textdecoding {

// CDATA sections unwrapped, the five predefined XML entities and numeric
// character references decoded; anything else stays as written.
QString decodeMarkup(QStringView raw);

// Runs of white space and control characters as one blank, trimmed.
QString simplified(QStringView text);

// A headline caption: decoded and simplified.
QString caption(QStringView raw);

// A link: decoded and trimmed.
QString link(QStringView raw);

// A description as a short plain-text stand-in for a missing title: decoded,
// markup removed, shortened to at most `maxLength` characters at a word end.
QString summary(QStringView raw, qsizetype maxLength = 120);

}  // namespace textdecoding
