/*
 * Runs one worker process at a time and reports its output and its end as signals. start() ends an
 * earlier run, launches the program under a time limit and hands it the input; readOutput() passes
 * bytes on until the output limit is crossed. Crossing a limit makes kill() note the reason, and
 * the end is told once the process has really finished, through processFinished() and end().
 * stop() takes the process away without a finished() signal of its own. replaceProcessWith()
 * stands apart and uses none of this state.
 */
#include "app/WorkerProcess.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/ChildProcess.h"

namespace {

// What reaches the desktop, which the worker never does: the display
// servers, the session bus and the runtime folder, where the sockets of both
// lie. Proxies, the home and locale settings stay as the strip has them.
constexpr const char* kDesktopVariables[] = {
    "DISPLAY",         "WAYLAND_DISPLAY",          "WAYLAND_SOCKET",  "XAUTHORITY",
    "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR",
};

QProcessEnvironment workerEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : kDesktopVariables)
        environment.remove(QString::fromLatin1(name));
    return environment;
}

}  // namespace

WorkerProcess::WorkerProcess(QObject* parent) : QObject(parent) {
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { kill(End::TimedOut); });
}

WorkerProcess::~WorkerProcess() {
    stop();
}

QString WorkerProcess::executable() {
    if (const QString path = qEnvironmentVariable("FEEDLARK_WORKER"); !path.isEmpty())
        return path;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/feedlark-worker");
}

void WorkerProcess::start(const QString& mode, const QByteArray& input, Limits limits) {
    stop();
    ++m_run;
    m_outputLimit = limits.outputBytes;
    m_outputRead = 0;
    m_killedFor.reset();
    // Set before the process starts, as the end queued by processError() is told only while this
    // is true.
    m_running = true;
    m_process = new QProcess(this);
    m_process->setProgram(executable());
    m_process->setArguments({mode});
    m_process->setProcessEnvironment(workerEnvironment());
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->setChildProcessModifier(childprocess::detachFromParent);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &WorkerProcess::readOutput);
    connect(m_process, &QProcess::finished, this, &WorkerProcess::processFinished);
    connect(m_process, &QProcess::errorOccurred, this, &WorkerProcess::processError);
    m_deadline.start(limits.runTime);
    m_process->start();
    // processError() merely queues the end, so m_process is still there even when start() has
    // failed on the spot.
    if (m_process->state() == QProcess::NotRunning)
        return;  // told by processError()
    // Buffered by QProcess, and written as the worker reads.
    m_process->write(input);
    m_process->closeWriteChannel();
}

void WorkerProcess::stop() {
    ++m_run;
    m_deadline.stop();
    m_running = false;
    if (!m_process)
        return;
    QProcess* process = std::exchange(m_process, nullptr);
    // Cut off before the kill, so that the finished() raised during the wait does not reach
    // processFinished().
    process->disconnect(this);
    process->kill();
    process->waitForFinished(1000);
    process->deleteLater();
}

void WorkerProcess::readOutput() {
    if (!m_process || m_killedFor)
        return;
    const QByteArray bytes = m_process->readAllStandardOutput();
    if (bytes.isEmpty())
        return;
    m_outputRead += bytes.size();
    // With a limit of 100, chunks of 60 and 40 pass; after 60, a chunk of 50 makes 110 and is
    // dropped whole.
    if (m_outputRead > m_outputLimit)
        return kill(End::TooMuchOutput);
    emit output(bytes);
}

void WorkerProcess::processFinished(int exitCode, QProcess::ExitStatus status) {
    // Bytes still waiting are read first; if they cross the limit, m_killedFor is set here and the
    // run ends as TooMuchOutput even with exit code 0.
    readOutput();
    // Checked before the exit status, since our own kill would otherwise count as a crash.
    if (m_killedFor)
        return end(*m_killedFor, -1);
    if (status == QProcess::CrashExit)
        return end(End::Crashed, -1);
    end(exitCode == 0 ? End::Exited : End::Failed, exitCode);
}

void WorkerProcess::processError(QProcess::ProcessError error) {
    // The other errors are followed by finished(), or concern the pipes.
    if (error != QProcess::FailedToStart)
        return;
    std::fprintf(stderr, "Feedlark: cannot start %s: %s\n", qUtf8Printable(executable()),
                 qUtf8Printable(m_process->errorString()));
    // QProcess may tell this from within start(): the end is told from the
    // event loop, as every other end is.
    QMetaObject::invokeMethod(
        this,
        [this, run = m_run] {
            if (run == m_run && m_running)
                end(End::DidNotStart, -1);
        },
        Qt::QueuedConnection);
}

void WorkerProcess::kill(End end) {
    if (!m_process || m_killedFor)
        return;
    m_killedFor = end;
    m_process->kill();
}

void WorkerProcess::end(End end, int exitCode) {
    m_deadline.stop();
    m_running = false;
    // Cleared before finished() goes out, so a slot may call start() from it; deleteLater()
    // because this can run inside a signal of the process itself.
    if (QProcess* process = std::exchange(m_process, nullptr)) {
        process->disconnect(this);
        process->deleteLater();
    }
    emit finished(end, exitCode);
}

void WorkerProcess::replaceProcessWith(const QString& mode, const QStringList& arguments) {
    const QByteArray program = QFile::encodeName(executable());
    std::vector<QByteArray> words{program, mode.toLocal8Bit()};
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // A successful execv() discards this process's buffers, so text still held in stdout would be
    // lost.
    std::fflush(stdout);
    execv(program.constData(), argv.data());
    std::fprintf(stderr, "Feedlark: cannot start %s: %s\n", program.constData(),
                 std::strerror(errno));
}
