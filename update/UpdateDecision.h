#pragma once

#include <QString>
#include <optional>

#include "update/VersionCheck.h"

// What the update check of a start does, decided from what it found out.
namespace updatedecision {

struct Facts {
    bool hasNetworkAddress = false;
    QString installedVersion;
    // The accepted text of the version file; nullopt when none could be
    // fetched or it was no version.
    std::optional<QString> publishedVersion;
};

struct Plan {
    versioncheck::UpdateKind kind = versioncheck::UpdateKind::None;
    QString packageUrl;      // <update folder><version>.dat
    QString packageFile;     // where the package goes, in the program's folder
    QString programToStart;  // what is started once the package passed, in the program's folder
};

// The update to make, or nullopt to go on with the start-up. A new major or
// minor version is a setup package that is started itself; a new program of
// the same major and minor version is put in place by the installer.
std::optional<Plan> decide(const Facts& facts, const QString& folderUrl);

}  // namespace updatedecision
