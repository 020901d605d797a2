/*
 * Sorts addresses by the scheme that schemeOf() reads at their start. The startsAs checks go no
 * further than that and the "//" after it. isWebAddress() adds a strict QUrl parse, but only once
 * the scheme is http or https, and webUrl() trims the text before asking it.
 */
#include "platform/WebAddress.h"

namespace webaddress {
namespace {

bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isSchemeCharacter(char16_t c) {
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

// By hand: Qt's case-blind comparison costs more than the rest of a link.
bool equalsLower(QStringView name, QStringView lower) {
    if (name.size() != lower.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // Adding 0x20 turns "H" (0x48) into "h" (0x68). Only `name` is folded, so `lower` must
        // already be lower case.
        if ((c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c) != lower[i].unicode())
            return false;
    }
    return true;
}

Scheme schemeNamed(QStringView name) {
    if (equalsLower(name, u"http"))
        return Scheme::Http;
    if (equalsLower(name, u"https"))
        return Scheme::Https;
    if (equalsLower(name, u"ftp"))
        return Scheme::Ftp;
    return Scheme::Other;
}

}  // namespace

SchemePart schemeOf(QStringView address) {
    if (address.isEmpty() || !isAsciiLetter(address[0].unicode()))
        return {};
    qsizetype colon = 1;
    while (colon < address.size() && isSchemeCharacter(address[colon].unicode()))
        ++colon;
    if (colon == address.size() || address[colon] != u':')
        return {};
    return SchemePart{schemeNamed(address.first(colon)),
                      address.sliced(colon + 1).startsWith(u"//")};
}

bool isWebScheme(Scheme scheme) {
    return scheme == Scheme::Http || scheme == Scheme::Https;
}

bool isTransferScheme(Scheme scheme) {
    return isWebScheme(scheme) || scheme == Scheme::Ftp;
}

bool startsAsWebAddress(QStringView address) {
    const SchemePart part = schemeOf(address);
    return part.hasAuthority && isWebScheme(part.scheme);
}

bool startsAsTransferAddress(QStringView address) {
    const SchemePart part = schemeOf(address);
    return part.hasAuthority && isTransferScheme(part.scheme);
}

bool isWebAddress(const QString& address) {
    if (!isWebScheme(schemeOf(address).scheme))
        return false;
    const QUrl url(address, QUrl::StrictMode);
    // "http:/x" parses as a valid URL with a path but no host, so validity alone is not enough.
    return url.isValid() && !url.host().isEmpty();
}

QUrl webUrl(const QString& address) {
    const QString trimmed = address.trimmed();
    return isWebAddress(trimmed) ? QUrl(trimmed, QUrl::StrictMode) : QUrl();
}

}  // namespace webaddress
