#pragma once

#include <QString>

// Hands an address to the user's web browser, when it is a web address.
namespace linkopener {

// Returns true when the address was handed to the browser. An
// `activationToken` (xdg-activation-v1, from the click that asked) goes to
// the program started for it, so that a running browser may come forward.
bool open(const QString& address, const QString& activationToken = QString());

}  // namespace linkopener
