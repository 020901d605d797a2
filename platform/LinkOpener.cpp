#include "platform/LinkOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace linkopener {
namespace {

QUrl webUrl(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return {};
    return url;
}

}  // namespace

bool isWebAddress(const QString& address) {
    return webUrl(address).isValid();
}

bool open(const QString& address) {
    const QUrl url = webUrl(address);
    return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace linkopener
