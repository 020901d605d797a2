#pragma once

#include <QString>

// Hands an address to the user's web browser. Only http and https addresses
// are opened: a feed is outside input, and a file path, a program or another
// scheme in it must not be started.
namespace linkopener {

bool isWebAddress(const QString& address);

// Returns true when the address was handed to the browser.
bool open(const QString& address);

}  // namespace linkopener
