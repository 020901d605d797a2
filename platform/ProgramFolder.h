#pragma once

#include <QString>

// The folder that holds the settings, the cached feed and the updates: the
// folder of the executable, or the per-user data folder for an installed copy.
// The program looks it up once at start-up and hands it on; tests use folders
// of their own.
namespace programfolder {

QString find();

// Makes the folder where it does not exist yet (the per-user data folder on a
// first start). Empty when it is there now, else why it is not.
QString make(const QString& folder);

// Whether this user may create files in the folder.
bool isWritable(const QString& folder);

// A copy that a package manager installed: its own folder holds the file
// kInstalledMark, or cannot be written. It keeps its files in the per-user
// data folder, and the package manager updates it.
inline constexpr const char* kInstalledMark = "installed";
bool isInstalledCopy();

}  // namespace programfolder
