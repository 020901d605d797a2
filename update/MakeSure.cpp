/*
 * Chains two worker runs through signals, so no call here waits for a transfer. start launches the
 * version step, versionFetched turns its verdict into m_plan and launches the package step, and
 * packageFetched hands over or gives up. runStep serves both steps, with m_worker and
 * m_workerOutput belonging to the current one. The paths that give up end in finish.
 */
#include "update/MakeSure.h"

#include <QFile>
#include <QProcess>
#include <cstdio>

#include "app/WorkerProcess.h"
#include "platform/ProgramEnd.h"
#include "settings/Settings.h"

namespace {

const QString kVersionFile = QStringLiteral("ver.dat");
const QString kUpdateMode = QStringLiteral("update");

// Completes the line that runStep prints when it has no verdict. That is why Exited, an ordinary
// end of the process, reads as "ended without a verdict".
const char* endWords(WorkerProcess::End end) {
    switch (end) {
        case WorkerProcess::End::Exited:
            return "ended without a verdict";
        case WorkerProcess::End::Failed:
            return "failed";
        case WorkerProcess::End::Crashed:
            return "crashed";
        case WorkerProcess::End::TimedOut:
            return "ran past its time limit";
        case WorkerProcess::End::TooMuchOutput:
            return "wrote too much";
        case WorkerProcess::End::DidNotStart:
            return "did not start";
    }
    return "failed";
}

}  // namespace

MakeSure::MakeSure(const Settings& settings, const QString& programFolder, UpdateSource source,
                   UpdateSplash showSplash, QObject* parent)
    : QObject(parent),
      m_settings(settings),
      m_programFolder(programFolder),
      m_source(std::move(source)),
      m_showSplash(std::move(showSplash)) {}

// A worker still running is stopped with this object.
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
    // An unset function counts as no network; it is tested first because calling an empty
    // std::function throws.
    if (!m_source.hasNetworkAddress || !m_source.hasNetworkAddress()) {
        finish();
        return;
    }
    // The version file goes to a folder of this check's own, the one place
    // where the worker of this step may write.
    m_versionFolder = std::make_unique<QTemporaryDir>();
    if (!m_versionFolder->isValid()) {
        finish();
        return;
    }
    updateworker::Request request;
    request.step = updateworker::Step::Version;
    request.url = m_source.folderUrl + kVersionFile;
    request.file = m_versionFolder->filePath(kVersionFile);
    runStep(request, m_limits.version, &MakeSure::versionFetched);
}

void MakeSure::runStep(const updateworker::Request& request, std::chrono::milliseconds limit,
                       StepEnd then) {
    // The worker of the step before may still be in its last signal.
    if (m_worker) {
        // versionFetched runs inside the first worker's finished signal and calls this method, so
        // deleting that worker directly would destroy an object that is still emitting.
        // Disconnecting keeps anything it still sends out of the new step's output.
        m_worker->disconnect(this);
        m_worker.release()->deleteLater();
    }
    m_worker = std::make_unique<WorkerProcess>();
    m_workerOutput.clear();
    connect(m_worker.get(), &WorkerProcess::output, this,
            [this](const QByteArray& bytes) { m_workerOutput += bytes; });
    // Copied because request is a local of the caller and is gone by the time the worker finishes.
    const updateworker::Step step = request.step;
    connect(m_worker.get(), &WorkerProcess::finished, this,
            [this, step, then](WorkerProcess::End end, int exitCode) {
                std::optional<updateworker::Verdict> verdict;
                // The exit code counts as much as the text: a worker that writes a correct
                // "accepted" verdict and then exits with 1 has given none.
                if (end == WorkerProcess::End::Exited && exitCode == 0)
                    verdict = updateworker::decodeVerdict(step, m_workerOutput);
                if (!verdict)
                    std::fprintf(stderr, "Feedlark: the update check's worker %s; no update\n",
                                 endWords(end));
                m_workerOutput.clear();
                (this->*then)(verdict);
            });
    m_worker->start(kUpdateMode, updateworker::encode(request),
                    {limit, updateworker::kLongestVerdict});
}

void MakeSure::versionFetched(const std::optional<updateworker::Verdict>& verdict) {
    updatedecision::Facts facts;
    // start has already ended the check when there is no address.
    facts.hasNetworkAddress = true;
    facts.installedVersion = settings::toQString(m_settings.read(keys::Version));
    // Without a verdict publishedVersion stays unset, and decide gets the facts all the same.
    if (verdict)
        facts.publishedVersion = verdict->publishedVersion;
    // Deletes the folder with the downloaded version file; the version itself has come in the
    // verdict.
    m_versionFolder.reset();
    m_plan = updatedecision::decide(facts, m_source.folderUrl);
    if (!m_plan) {
        finish();
        return;
    }
    m_splash = m_showSplash ? m_showSplash(m_plan->kind) : nullptr;
    updateworker::Request request;
    request.step = updateworker::Step::Package;
    request.url = m_plan->packageUrl;
    request.file = packagePath();
    request.trustedPem = m_source.trustedPem;
    request.publisherName = m_source.publisherName;
    runStep(request, m_limits.package, &MakeSure::packageFetched);
}

void MakeSure::packageFetched(const std::optional<updateworker::Verdict>& verdict) {
    // Only a package that its worker accepted is ever started; whatever a
    // worker that failed left behind goes.
    if (!verdict || !verdict->packageAccepted) {
        // Safe to call when the worker wrote nothing: removing a missing file only returns false.
        QFile::remove(packagePath());
        finish();
        return;
    }
    // programToStart and packageFile are separate parts of the plan, as a new program is put in
    // place by the installer while a setup package is started itself.
    const QString program = m_programFolder + QLatin1Char('/') + m_plan->programToStart;
    // Detached, so that the started program outlives this one.
    if (!QProcess::startDetached(program, {}, m_programFolder)) {
        // Without a hand-over this program goes on; the next start tries again.
        QFile::remove(packagePath());
        finish();
        return;
    }
    programend::now();
    finish();
}

// Reads m_plan without a check, so call it only once versionFetched has stored a plan.
QString MakeSure::packagePath() const {
    return m_programFolder + QLatin1Char('/') + m_plan->packageFile;
}

void MakeSure::finish() {
    m_splash.reset();
    // Set before the signal, so that a slot asking isFinished() already gets true.
    m_finished = true;
    emit finished();
}
