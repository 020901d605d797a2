#pragma once

#include <QString>

// feedlark --autostart on|off
namespace autostartcommand {

// Writes or removes the session's entry for this program and reports on
// stdout, or on stderr with a non-zero result when that fails or `choice`
// is neither "on" nor "off".
int run(const QString& choice);

}  // namespace autostartcommand
