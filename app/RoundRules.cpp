#include "app/RoundRules.h"

#include <QUrl>
#include <algorithm>

namespace downloadround {

QString serverOf(const QString& address) {
    const QUrl url(address);
    if (url.host().isEmpty())
        return address;
    const QString scheme = url.scheme().toLower();
    const int defaultPort = scheme == u"https" ? 443 : scheme == u"ftp" ? 21 : 80;
    return url.host().toLower() + u':' + QString::number(url.port(defaultPort));
}

bool isLastingMove(const QString& from, const QString& to) {
    if (to.isEmpty() || to == from)
        return false;
    // A source whose feed moved to plain HTTP stays asked over HTTPS: the
    // redirect is still followed, but an attacker on the way would else see,
    // and could change, every later request.
    const auto isSecure = [](const QString& address) {
        return QUrl(address).scheme().compare(u"https", Qt::CaseInsensitive) == 0;
    };
    return isSecure(to) || !isSecure(from);
}

std::optional<std::size_t> nextToStart(const std::vector<QString>& waitingServers,
                                       const std::vector<QString>& busyServers, int running) {
    if (running >= kMostAtOnce)
        return std::nullopt;
    for (std::size_t i = 0; i < waitingServers.size(); ++i) {
        if (std::find(busyServers.begin(), busyServers.end(), waitingServers[i]) ==
            busyServers.end())
            return i;
    }
    return std::nullopt;
}

}  // namespace downloadround
