#pragma once

#include <QString>

// The folder that holds the settings, the cached feed and the updates: the
// folder of the executable, or the per-user data folder when that one cannot
// be written (an installed copy).
namespace programfolder {

const QString& path();

// Changes whenever path() may give another folder; lets callers keep what
// they built from it.
unsigned generation();

// The full path of a file in the program's folder, e.g. file("settings.dat").
QString file(const QString& name);

// Tests point the program at a folder of their own.
void setOverride(const QString& folder);

}  // namespace programfolder
