// The test of a news source's address in the settings window.
#include <QString>

#include "fuzz/FuzzCheck.h"
#include "options/SourceUrl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString url = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString ending = url.right(4);
    const bool expected = ending == QLatin1String(".rss") || ending == QLatin1String(".xml");
    fuzzcheck::require(sourceurl::isNewsSourceUrl(url) == expected,
                       "accepted exactly when the address ends in .rss or .xml");
    return 0;
}
