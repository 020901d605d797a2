#pragma once

#include <QString>

// The folder that holds the settings, the cached feed and the updates: the
// folder of the executable, or the per-user data folder when that one cannot
// be written (an installed copy). The program looks it up once at start-up
// and hands it on; tests use folders of their own.
namespace programfolder {

QString find();

// Whether this user may create files in the folder.
bool isWritable(const QString& folder);

}  // namespace programfolder
