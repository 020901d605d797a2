// How the strip starts a worker and hears of its end, with a stand-in worker:
// a shell that runs the mode it is given as its script.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <chrono>

#include "app/WorkerProcess.h"

namespace {

using namespace std::chrono_literals;
using End = WorkerProcess::End;

// Points the strip's worker at a script for the test's lifetime.
class StandInWorker {
public:
    explicit StandInWorker(const QByteArray& script = "#!/bin/sh\neval \"$1\"\n") {
        m_path = m_folder.filePath(QStringLiteral("worker"));
        QFile file(m_path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        m_before = qgetenv("FEEDLARK_WORKER");
        qputenv("FEEDLARK_WORKER", QFile::encodeName(m_path));
    }
    ~StandInWorker() { qputenv("FEEDLARK_WORKER", m_before); }

private:
    QTemporaryDir m_folder;
    QString m_path;
    QByteArray m_before;
};

struct WorkerRun {
    End end = End::DidNotStart;
    int exitCode = -2;
    QByteArray output;
    int ends = 0;
};

// Runs the stand-in worker on `script` until it ends.
WorkerRun runWorker(const QString& script, const QByteArray& input = {},
                    WorkerProcess::Limits limits = {10s, 1 << 20}) {
    WorkerProcess worker;
    WorkerRun result;
    QObject::connect(&worker, &WorkerProcess::output,
                     [&](const QByteArray& bytes) { result.output += bytes; });
    QSignalSpy finished(&worker, &WorkerProcess::finished);
    worker.start(script, input, limits);
    EXPECT_TRUE(finished.wait(30000)) << script.toStdString();
    if (finished.isEmpty())
        return result;
    result.end = finished.front().at(0).value<End>();
    result.exitCode = finished.front().at(1).toInt();
    result.ends = int(finished.size());
    EXPECT_FALSE(worker.isRunning());
    return result;
}

TEST(WorkerProcess, TellsHowTheWorkerEnded) {
    const StandInWorker stand_in;
    const struct {
        const char* script;
        WorkerProcess::Limits limits;
        End end;
        int exitCode;
    } cases[] = {
        {"cat", {10s, 1000}, End::Exited, 0},
        {"exit 3", {10s, 1000}, End::Failed, 3},
        {"kill -SEGV $$", {10s, 1000}, End::Crashed, -1},
        // Killed at its limit, long before its sleep ends.
        {"exec sleep 60", {200ms, 1000}, End::TimedOut, -1},
        {"exec yes", {10s, 100000}, End::TooMuchOutput, -1},
    };
    for (const auto& c : cases) {
        const WorkerRun result = runWorker(QString::fromLatin1(c.script), "the request", c.limits);
        EXPECT_EQ(result.end, c.end) << c.script;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.script;
        EXPECT_EQ(result.ends, 1) << c.script;
        EXPECT_LE(result.output.size(), c.limits.outputBytes) << c.script;
    }
    EXPECT_EQ(runWorker(QStringLiteral("cat"), "the request").output, "the request");
}

TEST(WorkerProcess, AMissingWorkerDidNotStart) {
    const QByteArray before = qgetenv("FEEDLARK_WORKER");
    qputenv("FEEDLARK_WORKER", "/nonexistent/feedlark-worker");
    const WorkerRun result = runWorker(QStringLiteral("feeds"));
    qputenv("FEEDLARK_WORKER", before);
    EXPECT_EQ(result.end, End::DidNotStart);
    EXPECT_EQ(result.ends, 1);
}

// The worker never reaches the desktop: no display, session bus or runtime
// folder in its environment, none of the strip's files open; the rest of the
// environment (proxies, home, language) as the strip has it.
TEST(WorkerProcess, TheWorkerHasNoWayToTheDesktop) {
    const StandInWorker stand_in;
    const char* const desktop[] = {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY",
                                   "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"};
    for (const char* name : desktop)
        qputenv(name, "desktop");
    qputenv("https_proxy", "http://127.0.0.1:9");
    // A file the strip opened without close-on-exec, as a library might.
    QTemporaryDir folder;
    const int file = ::open(QFile::encodeName(folder.filePath(QStringLiteral("open"))).constData(),
                            O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(file, 0);

    const WorkerRun result =
        runWorker(QStringLiteral("echo; env; test -e /proc/$$/fd/%1 && echo inherited").arg(file));
    ::close(file);
    for (const char* name : desktop) {
        EXPECT_FALSE(result.output.contains(QByteArray("\n") + name + "=")) << name;
        qunsetenv(name);
    }
    EXPECT_TRUE(result.output.contains("https_proxy=http://127.0.0.1:9"));
    EXPECT_TRUE(result.output.contains("\nHOME="));
    EXPECT_FALSE(result.output.contains("inherited"));
    qunsetenv("https_proxy");
}

}  // namespace
