#include "platform/LinkOpener.h"

#include <QDesktopServices>

#include "platform/WebAddress.h"

namespace linkopener {

bool open(const QString& address, const QString& activationToken) {
    const QUrl url = webaddress::webUrl(address);
    if (!url.isValid())
        return false;
    if (activationToken.isEmpty())
        return QDesktopServices::openUrl(url);
    // The opener inherits our environment as it is when it starts; the token
    // serves this one start only.
    constexpr char kTokenVariable[] = "XDG_ACTIVATION_TOKEN";
    const QByteArray before = qgetenv(kTokenVariable);
    const bool had = qEnvironmentVariableIsSet(kTokenVariable);
    qputenv(kTokenVariable, activationToken.toUtf8());
    const bool opened = QDesktopServices::openUrl(url);
    if (had)
        qputenv(kTokenVariable, before);
    else
        qunsetenv(kTokenVariable);
    return opened;
}

}  // namespace linkopener
