#pragma once

#include <QString>

namespace sourceurl {

// A news source's address must end in ".rss" or ".xml", exactly as written:
// the last four characters are compared, letter case included. Nothing else
// is checked: the address needs no scheme.
bool isNewsSourceUrl(const QString& url);

}  // namespace sourceurl
