#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include "net/FileDownload.h"
#include "update/UpdateDecision.h"
#include "update/UpdateSource.h"
#include "update/VersionCheck.h"

class Settings;

// Shows the splash of an update of that kind; the splash stays while the
// returned object lives.
using UpdateSplash = std::function<std::unique_ptr<QObject>(versioncheck::UpdateKind)>;

// The update check of every start, run by the event loop beside the strip,
// which never waits for it. When the update folder publishes a newer
// version, its package is downloaded under a splash, checked for the
// publisher's signature and handed over to: a new setup package is started
// itself, a new program is put in place by the installer. The program then
// ends through programend::now(). In every other case the check ends with
// finished() and the program goes on: an installed copy, which the package
// manager updates (then a line on stderr says so and nothing is requested),
// no network address (then nothing is requested at all), no usable published
// version, a current installed version, a download that failed or a package
// that is not the publisher's (then it is deleted).
class MakeSure : public QObject {
    Q_OBJECT
public:
    MakeSure(const Settings& settings, const QString& programFolder,
             UpdateSource source = UpdateSource::builtIn(), UpdateSplash showSplash = {},
             QObject* parent = nullptr);
    ~MakeSure() override;

    // Starts the check; it goes on while this object lives.
    void start();
    bool isFinished() const { return m_finished; }

signals:
    // The check is over (after a hand-over only where the program's end
    // was replaced, as in tests).
    void finished();

private:
    void versionFetched(bool complete);
    void packageFetched(bool complete);
    void finish();

    const Settings& m_settings;
    const QString m_programFolder;
    const UpdateSource m_source;
    const UpdateSplash m_showSplash;
    FileDownload m_download;
    std::unique_ptr<QTemporaryDir> m_versionFolder;
    std::optional<updatedecision::Plan> m_plan;
    std::unique_ptr<QObject> m_splash;
    bool m_finished = false;
};
