#include "update/MakeSure.h"

#include <QFile>
#include <QProcess>
#include <cstdio>

#include "platform/ProgramEnd.h"
#include "settings/Settings.h"
#include "update/SignedPackage.h"

namespace {

// A version file is a few bytes; anything much longer is not one.
constexpr qint64 kLongestVersionFile = 4096;

const QString kVersionFile = QStringLiteral("ver.dat");

std::optional<QString> readPublishedVersion(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLongestVersionFile)
        return std::nullopt;
    return versioncheck::publishedVersion(file.readAll());
}

}  // namespace

MakeSure::MakeSure(const Settings& settings, const QString& programFolder, UpdateSource source,
                   UpdateSplash showSplash, QObject* parent)
    : QObject(parent),
      m_settings(settings),
      m_programFolder(programFolder),
      m_source(std::move(source)),
      m_showSplash(std::move(showSplash)) {}

MakeSure::~MakeSure() = default;

void MakeSure::start() {
    // The package manager owns an installed copy's files and brings its updates.
    if (m_source.packageManaged) {
        std::fputs(
            "Feedlark: installed by the package manager, which also updates it; "
            "no update check\n",
            stderr);
        finish();
        return;
    }
    if (!m_source.hasNetworkAddress || !m_source.hasNetworkAddress()) {
        finish();
        return;
    }
    m_versionFolder = std::make_unique<QTemporaryDir>();
    if (!m_versionFolder->isValid()) {
        finish();
        return;
    }
    connect(&m_download, &FileDownload::finished, this, &MakeSure::versionFetched,
            Qt::SingleShotConnection);
    if (!m_download.start(m_versionFolder->filePath(kVersionFile),
                          m_source.folderUrl + kVersionFile))
        versionFetched(false);
}

void MakeSure::versionFetched(bool complete) {
    updatedecision::Facts facts;
    facts.hasNetworkAddress = true;
    facts.installedVersion = settings::toQString(m_settings.read(keys::Version));
    if (complete)
        facts.publishedVersion = readPublishedVersion(m_versionFolder->filePath(kVersionFile));
    m_versionFolder.reset();
    m_plan = updatedecision::decide(facts, m_source.folderUrl);
    if (!m_plan) {
        finish();
        return;
    }
    m_splash = m_showSplash ? m_showSplash(m_plan->kind) : nullptr;
    const QString package = m_programFolder + QLatin1Char('/') + m_plan->packageFile;
    // A file left from an earlier try would lend its permissions to the download.
    QFile::remove(package);
    connect(&m_download, &FileDownload::finished, this, &MakeSure::packageFetched,
            Qt::SingleShotConnection);
    if (!m_download.start(package, m_plan->packageUrl))
        packageFetched(false);
}

void MakeSure::packageFetched(bool) {
    // The signature decides, not the transfer: a partial file fails it.
    const QString package = m_programFolder + QLatin1Char('/') + m_plan->packageFile;
    if (!signedpackage::acceptOrDelete(package, m_source)) {
        finish();
        return;
    }
    const QString program = m_programFolder + QLatin1Char('/') + m_plan->programToStart;
    if (!QProcess::startDetached(program, {}, m_programFolder)) {
        // Without a hand-over this program goes on; the next start tries again.
        QFile::remove(package);
        finish();
        return;
    }
    programend::now();
    finish();
}

void MakeSure::finish() {
    m_splash.reset();
    m_finished = true;
    emit finished();
}
