#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

// What kind of address a text is, judged in one place: the scheme at its
// start is read by one parser (schemeOf), and every rule below is built on it.
// Only http and https addresses with a host are handed to the browser: a
// feed is outside input, and a file path, a program or another scheme in it
// must not be started.
namespace webaddress {

enum class Scheme { None, Http, Https, Ftp, Other };

struct SchemePart {
    Scheme scheme = Scheme::None;  // None: the text starts with no scheme at all
    bool hasAuthority = false;     // "//" follows the ":", as in "http://host/"
};

// The scheme that the address starts with (letters, then letters, digits,
// "+", "-" or ".", then ":"), in any letter case, and whether "//" follows.
// Nothing else of the address is read, so it is cheap enough for every link
// of a large feed.
SchemePart schemeOf(QStringView address);

// http or https.
bool isWebScheme(Scheme scheme);
// What the downloads take: http, https or ftp.
bool isTransferScheme(Scheme scheme);

// Whether the address is written as "http://" or "https://" and more, in any
// letter case; the rest is not checked.
bool startsAsWebAddress(QStringView address);
// Likewise for "http://", "https://" and "ftp://".
bool startsAsTransferAddress(QStringView address);

// Whether the address, as it stands, is a complete http or https URL: valid
// in strict parsing, and with a host.
bool isWebAddress(const QString& address);

// The address trimmed, as a URL, when it is such an address, else an invalid URL.
QUrl webUrl(const QString& address);

}  // namespace webaddress
