/*
 * Runs an OPML job in a WorkerProcess and turns its outcome into one signal. read() and write()
 * encode a request and pass run() a continuation that decodes the answer; run() gathers the output
 * in m_output and calls the continuation when the worker finishes. A new run cuts off the signal
 * of one still under way, which a caller can avoid by asking isRunning().
 */
#include "options/OpmlWorker.h"

#include <chrono>

#include "app/WorkerProcess.h"
#include "options/OpmlWorkerMessages.h"

namespace {

// A list of feeds is read or written in well under a second; a worker that
// takes this long is stuck.
constexpr std::chrono::milliseconds kRunTime = std::chrono::seconds(60);

}  // namespace

OpmlWorker::OpmlWorker(QObject* parent) : QObject(parent) {}

// Defined here because the unique_ptr needs the complete WorkerProcess to delete it, and the
// header only declares that class.
OpmlWorker::~OpmlWorker() = default;

bool OpmlWorker::isRunning() const {
    return m_worker && m_worker->isRunning();
}

void OpmlWorker::read(const QString& path) {
    run(opmlworker::kReadMode, opmlworker::encodeReadRequest(path),
        [this](const std::optional<QByteArray>& output) {
            // nullopt stands both for a worker that failed and for an answer that does not decode.
            emit readingDone(output ? opmlworker::decodeReading(*output) : std::nullopt);
        });
}

void OpmlWorker::write(const QList<newssources::Source>& sources) {
    run(opmlworker::kWriteMode, opmlworker::encodeWriteRequest(sources),
        [this](const std::optional<QByteArray>& output) {
            emit documentDone(output ? opmlworker::decodeDocument(*output) : std::nullopt);
        });
}

template <typename Then>
void OpmlWorker::run(const char* mode, const QByteArray& request, Then then) {
    // The worker of the run before may still be in its last signal.
    if (m_worker) {
        m_worker->disconnect(this);
        // Deleted later, not at once: a slot of readingDone() or documentDone() may start the next
        // run while the old worker is still emitting finished().
        m_worker.release()->deleteLater();
    }
    m_worker = std::make_unique<WorkerProcess>();
    m_output.clear();
    connect(m_worker.get(), &WorkerProcess::output, this,
            [this](const QByteArray& bytes) { m_output += bytes; });
    connect(m_worker.get(), &WorkerProcess::finished, this,
            [this, then](WorkerProcess::End end, int exitCode) {
                // Taken out first, since a slot called through the continuation may start another
                // run, which clears m_output.
                const QByteArray output = std::exchange(m_output, QByteArray());
                if (end == WorkerProcess::End::Exited && exitCode == 0)
                    then(output);
                else
                    then(std::nullopt);
            });
    m_worker->start(QString::fromLatin1(mode), request, {kRunTime, opmlworker::kLongestAnswer});
}
