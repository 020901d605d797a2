#include "platform/LinkOpener.h"

#include <QDesktopServices>

#include "platform/WebAddress.h"

namespace linkopener {

bool open(const QString& address) {
    const QUrl url = webaddress::webUrl(address);
    return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace linkopener
