#pragma once

#include <QString>
#include <QUrl>

// Only http and https addresses with a host are handed to the browser: a
// feed is outside input, and a file path, a program or another scheme in it
// must not be started.
namespace webaddress {

// The address as a URL when it is such an address, else an invalid URL.
QUrl webUrl(const QString& address);

bool isWebAddress(const QString& address);

}  // namespace webaddress
