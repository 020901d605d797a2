/*
 * Checks the addresses of news sources and brings them into a form for comparison.
 */
#include "options/SourceUrl.h"

#include <QUrl>

#include "platform/ProfileText.h"
#include "platform/WebAddress.h"

namespace sourceurl {

bool isNewsSourceUrl(const QString& url) {
    return url.endsWith(QLatin1String(".rss"), Qt::CaseSensitive) ||
           url.endsWith(QLatin1String(".xml"), Qt::CaseSensitive);
}

bool isWebFeedAddress(const QString& url) {
    // The length is counted in UTF-8 bytes, so a letter outside ASCII takes more than one.
    return webaddress::isWebAddress(url) &&
           std::size_t(url.toUtf8().size()) <= profile::kMaxValueLength;
}

QString comparable(const QString& url) {
    const QUrl address(url.trimmed(), QUrl::StrictMode);
    // What is no complete URL is returned untouched, blanks included, so it matches only the same
    // text.
    if (!address.isValid() || address.isRelative())
        return url;
    return address.toString(QUrl::FullyEncoded);
}

}  // namespace sourceurl
