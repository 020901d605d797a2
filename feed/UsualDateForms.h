#pragma once

#include <QByteArrayView>
#include <optional>

// The two forms of date that nearly every feed writes, read quickly: the
// date readers of curl and Qt cost several times as much as the rest of an
// item's reading, and a feed has thousands of items.
namespace usualdateforms {

// The milliseconds since 1970 in UTC of "Mon, 02 Jan 2006 15:04:05 GMT"
// (weekday and seconds optional; zone GMT, UT, UTC, Z, the North American
// names, +hhmm, +hh:mm or none) or of
// "2006-01-02T15:04:05.123Z" (seconds, fraction and zone optional; zone Z,
// +hh:mm, +hhmm or none). Nothing for any other text, which the full readers
// then take, whether it is a date or not.
std::optional<long long> utcMilliseconds(QByteArrayView text);

}  // namespace usualdateforms
