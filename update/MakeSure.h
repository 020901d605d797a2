#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "update/UpdateDecision.h"
#include "update/UpdateSource.h"
#include "update/UpdateWorkerMessages.h"
#include "update/VersionCheck.h"

class Settings;
class WorkerProcess;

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
//
// The transfers and the signature check run in update workers, one for each
// step, which never read a feed; this object keeps the decision and the
// hand-over. A worker that fails in any way (crashes, runs past its limit,
// answers anything but a verdict) means no update at this start.
class MakeSure : public QObject {
    Q_OBJECT
public:
    // How long a step's worker may run before it is stopped: far beyond what
    // its transfer's own timeouts allow for a server that answers at all.
    struct StepTimeLimits {
        std::chrono::milliseconds version{std::chrono::minutes(3)};
        std::chrono::milliseconds package{std::chrono::minutes(30)};
    };

    MakeSure(const Settings& settings, const QString& programFolder,
             UpdateSource source = UpdateSource::builtIn(), UpdateSplash showSplash = {},
             QObject* parent = nullptr);
    ~MakeSure() override;

    void setStepTimeLimits(StepTimeLimits limits) { m_limits = limits; }
    // Starts the check; it goes on while this object lives.
    void start();
    bool isFinished() const { return m_finished; }

signals:
    // The check is over (after a hand-over only where the program's end
    // was replaced, as in tests).
    void finished();

private:
    using StepEnd = void (MakeSure::*)(const std::optional<updateworker::Verdict>&);
    // Runs a step in a new worker and hands its verdict, if it gave one, to `then`.
    void runStep(const updateworker::Request& request, std::chrono::milliseconds limit,
                 StepEnd then);
    void versionFetched(const std::optional<updateworker::Verdict>& verdict);
    void packageFetched(const std::optional<updateworker::Verdict>& verdict);
    QString packagePath() const;
    void finish();

    const Settings& m_settings;
    const QString m_programFolder;
    const UpdateSource m_source;
    const UpdateSplash m_showSplash;
    StepTimeLimits m_limits;
    std::unique_ptr<WorkerProcess> m_worker;
    QByteArray m_workerOutput;
    std::unique_ptr<QTemporaryDir> m_versionFolder;
    std::optional<updatedecision::Plan> m_plan;
    std::unique_ptr<QObject> m_splash;
    bool m_finished = false;
};
