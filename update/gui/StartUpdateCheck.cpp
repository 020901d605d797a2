/*
 * Records the running version in the settings, then starts the update check with the built-in
 * source and a function that makes the splash when the check wants one.
 */
#include "update/gui/StartUpdateCheck.h"

#include <memory>

#include "BuildSettings.h"
#include "settings/Settings.h"
#include "update/MakeSure.h"
#include "update/gui/installershow.h"

namespace {

// The splash of an update: the program ends under it, or it goes when the
// update fails.
std::unique_ptr<QObject> showUpdateSplash(versioncheck::UpdateKind kind) {
    auto splash = std::make_unique<installershow>();
    // Set before showing, because showCentred() lets the window paint at once.
    splash->setPicture(kind == versioncheck::UpdateKind::NewInstallation
                           ? installershow::Picture::NewInstallation
                           : installershow::Picture::ProgramUpdate);
    splash->showCentred();
    return splash;
}

}  // namespace

std::unique_ptr<MakeSure> checkForUpdateAtStart(const Settings& settings,
                                                const QString& programFolder) {
    // This must come before start(): the check takes the installed version from the settings.
    settings.write(keys::Version, buildsettings::kProgramVersion);
    auto check = std::make_unique<MakeSure>(settings, programFolder, UpdateSource::builtIn(),
                                            showUpdateSplash);
    check->start();
    return check;
}
