#pragma once

#include <QString>
#include <memory>

#include "update/MakeSure.h"

class Settings;

// The program's version is recorded, and the update check that reads it back
// starts beside the strip: the strip shows at once, and the check runs on
// the event loop while the returned object lives. It either ends quietly or
// hands over to a newer version under its splash and ends the program (see
// MakeSure).
std::unique_ptr<MakeSure> checkForUpdateAtStart(const Settings& settings,
                                                const QString& programFolder);
