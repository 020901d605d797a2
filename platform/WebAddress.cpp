#include "platform/WebAddress.h"

namespace webaddress {

QUrl webUrl(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return {};
    return url;
}

bool isWebAddress(const QString& address) {
    return webUrl(address).isValid();
}

}  // namespace webaddress
