/*
 * Picks a link from candidates in order of preference and makes it absolute, checking the scheme
 * again after a relative one is resolved.
 */
#include "feed/ItemLinks.h"

#include "platform/WebAddress.h"

namespace itemlinks {
namespace {

bool hasWebScheme(const QString& address) {
    return webaddress::isWebScheme(webaddress::schemeOf(address).scheme);
}

}  // namespace

std::optional<PendingLink> firstGiven(std::initializer_list<std::optional<PendingLink>*> links) {
    // The chosen optional still holds a value afterwards, but a moved-from one.
    for (std::optional<PendingLink>* link : links)
        if (*link && !(*link)->address.isEmpty())
            return std::move(*link);
    return std::nullopt;
}

QString resolved(const std::optional<PendingLink>& link, const QString& channelLink) {
    if (!link || link->address.isEmpty())
        return {};
    // Most links are written whole: they need no URL parser.
    if (webaddress::startsAsWebAddress(link->address))
        return link->address;
    const QUrl written(link->address);
    if (!written.isRelative())
        return hasWebScheme(link->address) ? link->address : QString();
    // The link's own base comes first; if neither base is absolute, the result stays relative and
    // is refused below.
    QUrl base = link->base;
    if (base.isEmpty())
        base = QUrl(channelLink);
    const QUrl absolute = base.resolved(written);
    if (absolute.isRelative())
        return {};
    QString address = absolute.toString();
    // A relative link takes its scheme from the base, which may be no web address.
    return hasWebScheme(address) ? address : QString();
}

}  // namespace itemlinks
