#pragma once

#include <QString>
#include <string_view>

// A password written into an address ("http://user:secret@host/feed") is
// the user's secret: it is never printed or shown, and a file that holds
// one is for its owner's eyes only.
namespace addresspassword {

// The address with its password, if it has one, shown as "***".
QString masked(const QString& address);

// Whether the text holds an address with a password anywhere in it.
bool isHeldIn(std::string_view text);

}  // namespace addresspassword
