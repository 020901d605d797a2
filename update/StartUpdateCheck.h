#pragma once

#include <QString>

class Settings;

// The first steps of every start, before the strip is made: the program's
// version is recorded, and the update check reads it back. The check either
// returns or hands over to a newer version under its splash and ends the
// program (see MakeSure).
void checkForUpdateAtStart(const Settings& settings, const QString& programFolder);
