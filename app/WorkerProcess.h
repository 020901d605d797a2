#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <optional>

// The one way the strip starts its worker executable, feedlark-worker, for
// the work that reads what servers send. The worker runs apart from the
// desktop: it gets no display, no session bus and no runtime folder in its
// environment and none of the strip's open files, and it dies with the
// strip. It has limits: a worker that runs too long or writes too much is
// killed, and its end says so. Its standard error goes to the strip's own.
class WorkerProcess : public QObject {
    Q_OBJECT
public:
    enum class End {
        Exited,         // exit code 0
        Failed,         // another exit code
        Crashed,        // killed by a signal it did not ask for
        TimedOut,       // still running when its time ran out
        TooMuchOutput,  // wrote more than its limit
        DidNotStart
    };
    Q_ENUM(End)
    struct Limits {
        std::chrono::milliseconds runTime;
        qint64 outputBytes;
    };

    explicit WorkerProcess(QObject* parent = nullptr);
    // Kills a running worker.
    ~WorkerProcess() override;

    // Starts `feedlark-worker <mode>` with `input` on its standard input (then closed).
    void start(const QString& mode, const QByteArray& input, Limits limits);
    // Kills a running worker; finished() does not come for it.
    void stop();
    bool isRunning() const { return m_running; }

    // The worker executable: $FEEDLARK_WORKER when set (tests), else beside the program.
    static QString executable();

    // Replaces this process with `feedlark-worker <mode> <arguments...>`,
    // which takes over its standard streams and gives its exit code; returns
    // only when that failed, after saying why on standard error.
    static void replaceProcessWith(const QString& mode, const QStringList& arguments);

signals:
    // Standard output as it arrives.
    void output(const QByteArray& bytes);
    // Once, after the last output(); `exitCode` is the worker's for Exited
    // and Failed, else -1.
    void finished(WorkerProcess::End end, int exitCode);

private:
    void readOutput();
    void processFinished(int exitCode, QProcess::ExitStatus status);
    void processError(QProcess::ProcessError error);
    // Kills the worker, which then ends with `end`.
    void kill(End end);
    void end(End end, int exitCode);

    QProcess* m_process = nullptr;
    QTimer m_deadline;
    qint64 m_outputLimit = 0;
    qint64 m_outputRead = 0;
    std::optional<End> m_killedFor;
    // Counts the starts and stops, so that a late word of an earlier run is ignored.
    quint64 m_run = 0;
    bool m_running = false;
};
