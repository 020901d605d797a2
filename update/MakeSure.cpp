#include "update/MakeSure.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

#include "net/Download.h"
#include "platform/ProgramEnd.h"
#include "settings/Settings.h"
#include "update/SignedPackage.h"
#include "update/UpdateDecision.h"

namespace {

// A version file is a few bytes; anything much longer is not one.
constexpr qint64 kLongestVersionFile = 4096;

std::optional<QString> fetchPublishedVersion(const QString& folderUrl) {
    const QTemporaryDir folder;
    if (!folder.isValid())
        return std::nullopt;
    const QString path = folder.filePath(QStringLiteral("ver.dat"));
    if (!DownloadAFile(path, folderUrl + QStringLiteral("ver.dat")))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLongestVersionFile)
        return std::nullopt;
    return versioncheck::publishedVersion(file.readAll());
}

}  // namespace

void MakeSure(const Settings& settings, const QString& programFolder, const UpdateSource& source,
              const UpdateSplash& showSplash) {
    // The package manager owns an installed copy's files and brings its updates.
    if (source.packageManaged) {
        std::fputs(
            "Feedlark: installed by the package manager, which also updates it; "
            "no update check\n",
            stderr);
        return;
    }
    updatedecision::Facts facts;
    facts.hasNetworkAddress = source.hasNetworkAddress && source.hasNetworkAddress();
    if (facts.hasNetworkAddress) {
        facts.installedVersion = settings::toQString(settings.read(keys::Version));
        facts.publishedVersion = fetchPublishedVersion(source.folderUrl);
        QCoreApplication::processEvents();
    }
    const std::optional<updatedecision::Plan> plan =
        updatedecision::decide(facts, source.folderUrl);
    if (!plan)
        return;

    const std::unique_ptr<QObject> splash = showSplash ? showSplash(plan->kind) : nullptr;
    const QString package = programFolder + QLatin1Char('/') + plan->packageFile;
    // A file left from an earlier try would lend its permissions to the download.
    QFile::remove(package);
    DownloadAFile(package, plan->packageUrl);
    QCoreApplication::processEvents();
    if (!signedpackage::acceptOrDelete(package, source))
        return;

    const QString program = programFolder + QLatin1Char('/') + plan->programToStart;
    if (!QProcess::startDetached(program, {}, programFolder)) {
        // Without a hand-over this program goes on; the next start tries again.
        QFile::remove(package);
        return;
    }
    programend::now();
}
