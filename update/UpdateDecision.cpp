#include "update/UpdateDecision.h"

#include "update/UpdateFileNames.h"

namespace updatedecision {

std::optional<Plan> decide(const Facts& facts, const QString& folderUrl) {
    if (!facts.hasNetworkAddress || !facts.publishedVersion)
        return std::nullopt;
    const versioncheck::UpdateKind kind =
        versioncheck::updateKind(facts.installedVersion, *facts.publishedVersion);
    if (kind == versioncheck::UpdateKind::None)
        return std::nullopt;
    const bool newInstallation = kind == versioncheck::UpdateKind::NewInstallation;
    Plan plan;
    plan.kind = kind;
    // The published text is digits and dots only, so it names a file in the
    // update folder and nothing else; the local file names are fixed.
    plan.packageUrl = folderUrl + *facts.publishedVersion + QStringLiteral(".dat");
    plan.packageFile = QString::fromLatin1(newInstallation ? updatefiles::kSetupPackage
                                                           : updatefiles::kNewProgram);
    plan.programToStart =
        newInstallation ? plan.packageFile : QString::fromLatin1(updatefiles::kInstaller);
    return plan;
}

}  // namespace updatedecision
