#pragma once

#include <QByteArrayView>
#include <QDateTime>

// The date of a feed item, as feeds write it.
namespace itemdate {

// The moment that the UTF-8 `utf8` names, in UTC: an RFC 822 date as RSS writes it
// (with the usual deviations: no weekday, no seconds, a two-digit year, a
// named or numeric zone, or no zone, read as UTC), or an RFC 3339 / ISO 8601
// date as Atom and Dublin Core write it (seconds and their fractions, `Z` or
// an offset, each optional). Invalid when the text is no date that can be read.
QDateTime read(QByteArrayView utf8);

}  // namespace itemdate
