#pragma once

#include <QString>
#include <QUrl>
#include <initializer_list>
#include <optional>

// The links of a feed's items and channel, from where they are written to
// the address that a click opens.
namespace itemlinks {

// A link as written, with the base that a relative one is resolved against
// (xml:base, else where the feed came from).
struct PendingLink {
    QString address;
    QUrl base;
};

// An Atom link: the first of HTML type wins, else the first of any.
struct AtomLinkChoice {
    std::optional<PendingLink> link;
    bool isHtml = false;

    void offer(PendingLink offered, bool html) {
        if (link && (isHtml || !html))
            return;
        link = std::move(offered);
        isHtml = html;
    }
};

// The first of the links that has an address, taken out of its place.
std::optional<PendingLink> firstGiven(std::initializer_list<std::optional<PendingLink>*> links);

// The address a link opens: as written when it is an http or https address,
// resolved against its base (else `channelLink`) when relative, and empty for
// any other scheme or where nothing resolves it.
QString resolved(const std::optional<PendingLink>& link, const QString& channelLink);

}  // namespace itemlinks
