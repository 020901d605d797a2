#pragma once

#include <QString>

namespace sourceurl {

// A news source's address must end in ".rss" or ".xml", exactly as written:
// the last four characters are compared, letter case included. Nothing else
// is checked: the address needs no scheme.
bool isNewsSourceUrl(const QString& url);

// An address taken from another program's list of feeds (OPML) must be a
// complete http or https address, whatever it ends in: feed addresses such as
// ".../feed/" or "...?format=rss" are common there. It must also fit into a
// settings value whole, or the source would read back cut.
bool isWebFeedAddress(const QString& url);

// The form in which two addresses of the same feed compare equal: scheme and
// host in lower case; other addresses as written.
QString comparable(const QString& url);

}  // namespace sourceurl
