#pragma once

#include <QString>

// Hands an address to the user's web browser, when it is a web address.
namespace linkopener {

// Returns true when the address was handed to the browser.
bool open(const QString& address);

}  // namespace linkopener
