#pragma once

#include <QString>

// Starting the program with the user's desktop session.
namespace autostart {

// The entry that the session reads at login.
QString entryPath();

// Makes the session start `program` at every login; false when the entry
// could not be written.
bool enable(const QString& program);

// The session no longer starts the program; true also when it never did.
bool disable();

}  // namespace autostart
