#include "update/MakeSure.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>

#include "feed/Download.h"
#include "platform/ProgramEnd.h"
#include "platform/ProgramFolder.h"
#include "settings/Settings.h"
#include "update/LocalAddress.h"
#include "update/SignedPackage.h"
#include "update/UpdateFileNames.h"
#include "update/VersionCheck.h"
#include "update/installershow.h"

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

void MakeSure(const UpdateSource& source) {
    if (localaddress::LocalIP() == QLatin1String(localaddress::kNoNetwork))
        return;
    const QString installed = settings::toQString(settings::read(keys::Version));
    const std::optional<QString> published = fetchPublishedVersion(source.folderUrl);
    QCoreApplication::processEvents();
    if (!published)
        return;
    const versioncheck::UpdateKind kind = versioncheck::updateKind(installed, *published);
    if (kind == versioncheck::UpdateKind::None)
        return;
    const bool newInstallation = kind == versioncheck::UpdateKind::NewInstallation;

    installershow splash;
    splash.setPicture(newInstallation ? installershow::Picture::NewInstallation
                                      : installershow::Picture::ProgramUpdate);
    splash.showCentred();

    // The published text is digits and dots only, so it names a file in the
    // update folder and nothing else; the local file name is fixed.
    const QString package = programfolder::file(QString::fromLatin1(
        newInstallation ? updatefiles::kSetupPackage : updatefiles::kNewProgram));
    // A file left from an earlier try would lend its permissions to the download.
    QFile::remove(package);
    DownloadAFile(package, source.folderUrl + *published + QStringLiteral(".dat"));
    QCoreApplication::processEvents();
    if (!signedpackage::acceptOrDelete(package, source))
        return;

    const QString program = newInstallation
                                ? package
                                : programfolder::file(QString::fromLatin1(updatefiles::kInstaller));
    if (!QProcess::startDetached(program, {}, programfolder::path())) {
        // Without a hand-over this program goes on; the next start tries again.
        QFile::remove(package);
        return;
    }
    programend::now();
}
