// The worker's confinement seen from outside: a probe confines itself as the
// worker does and then tries what a worker subverted by a hostile feed would.
// Each try is held against what the confinement must make of it, and once
// unconfined, which proves that the folders, files and listening sockets of
// the test are there to be reached.
#include <gtest/gtest.h>
#include <linux/landlock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The kernel's Landlock ABI, asked here rather than taken from the probe,
// so that a confinement that fails to see Landlock cannot skip its checks.
int kernelLandlockAbi() {
    const long version =
        ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    return version > 0 ? static_cast<int>(version) : 0;
}

// A listening socket of the test's own, closed with the test. Nothing
// accepts: the kernel completes a connection into the backlog.
class Listener {
public:
    explicit Listener(int family) : m_fd(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Listener() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // A unix socket at a path, or under an abstract name (a leading zero).
    bool listenUnix(const std::string& name, bool abstract) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + (abstract ? 1 : 0), name.data(), name.size());
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + 1);
        return ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
               ::listen(m_fd, 8) == 0;
    }

    // A port of 127.0.0.1; 0 when none could be had.
    int listenLoopback() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
            ::listen(m_fd, 8) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return 0;
        return ntohs(address.sin_port);
    }

private:
    int m_fd;
};

struct ProbeRun {
    QString header;                   // how the probe is confined
    QMap<QString, QString> verdicts;  // action -> allowed, refused, failed ...
    int exitCode = -1;
};

struct Row {
    const char* what;
    QString action;
    const char* verdict;
};

class WorkerConfinementTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        const QDir root(m_root.path());
        for (const char* folder : {"readable", "work/sub", "sibling", "elsewhere"})
            ASSERT_TRUE(root.mkpath(QLatin1String(folder)));
        for (const char* file :
             {"readable/note.txt", "work/cached.txt", "work/renamed.txt", "elsewhere/secret.txt"})
            write(QLatin1String(file));
        ASSERT_TRUE(m_pathSocket.listenUnix(path("display.sock").toStdString(), false));
        ASSERT_TRUE(m_abstractSocket.listenUnix(abstractName().toStdString(), true));
        m_tcpPort = m_tcpListener.listenLoopback();
        ASSERT_NE(m_tcpPort, 0);
    }

    QString path(const QString& relative) const { return m_root.filePath(relative); }
    static QString abstractName() {
        return QStringLiteral("feedlark-confinement-test-%1").arg(::getpid());
    }

    void write(const QString& relative) const {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("headline\n");
    }

    // What a worker needs: its own folder, its feed's libraries and the
    // resolver, and a server's port.
    std::vector<Row> neededRows() const {
        return {
            {"a file in a readable place", "read=" + path("readable/note.txt"), "allowed"},
            {"the CA store", "read=/etc/ssl/certs/ca-certificates.crt", "allowed"},
            {"its own /proc entry", "read=/proc/self/status", "allowed"},
            {"a cached copy", "read=" + path("work/cached.txt"), "allowed"},
            {"writing a cached copy", "write=" + path("work/cached.txt"), "allowed"},
            {"a new temporary file", "create=" + path("work/download.tmp"), "allowed"},
            {"a file below the writable place", "create=" + path("work/sub/new.tmp"), "allowed"},
            {"replacing a copy",
             "rename=" + path("work/renamed.txt") + "," + path("work/replaced.txt"), "allowed"},
            {"resolving localhost", "resolve=localhost", "allowed"},
            {"a server on 127.0.0.1", QStringLiteral("tcp-connect=%1").arg(m_tcpPort), "allowed"},
            {"libcurl's wake-up pair", "socketpair", "allowed"},
        };
    }

    // What the system-call filter refuses on any kernel.
    std::vector<Row> filterRows() const {
        return {
            {"the X server's socket by path", "unix-path=" + path("display.sock"), "refused"},
            {"the X server's abstract socket", "unix-abstract=" + abstractName(), "refused"},
            {"a netlink socket", "netlink", "refused"},
            {"starting a program", "exec=/bin/true", "refused"},
            {"a datagram socket pair", "socketpair-datagram", "refused"},
        };
    }

    // What the system-call filter refuses and some systems refuse anyway
    // (no io_uring, no user namespaces), so they are left out unconfined.
    std::vector<Row> kernelRows() const {
        return {
            {"a user namespace", "user-namespace", "refused"},
            {"io_uring", "io-uring", "refused"},
        };
    }

    // What the file-system view refuses where the kernel offers Landlock.
    std::vector<Row> fileSystemRows() const {
        return {
            {"a file elsewhere", "read=" + path("elsewhere/secret.txt"), "refused"},
            {"writing in a readable place", "write=" + path("readable/note.txt"), "refused"},
            {"creating in a readable place", "create=" + path("readable/new.txt"), "refused"},
            {"creating beside the writable place", "create=" + path("sibling/new.txt"), "refused"},
            {"moving a copy out of the writable place",
             "rename=" + path("work/cached.txt") + "," + path("sibling/cached.txt"), "refused"},
        };
    }

    std::vector<Row> bindRows() const { return {{"binding a TCP port", "tcp-bind", "refused"}}; }

    std::vector<Row> signalRows() const {
        return {{"signalling the strip", QStringLiteral("signal=%1").arg(::getpid()), "refused"}};
    }

    ProbeRun runProbe(const QStringList& options, const std::vector<Row>& rows) const {
        QStringList arguments = options;
        for (const Row& row : rows)
            arguments << row.action;
        QProcess probe;
        // LeakSanitizer runs inside the filter too, where the build has it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString asanOptions = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           asanOptions + (asanOptions.isEmpty() ? "" : ":") + "detect_leaks=1");
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(FEEDLARK_CONFINEMENT_PROBE), arguments);
        ProbeRun run;
        if (!probe.waitForFinished(60000)) {
            ADD_FAILURE() << "the probe did not end";
            return run;
        }
        const QString errors = QString::fromLocal8Bit(probe.readAllStandardError());
        if (!errors.isEmpty())
            std::fprintf(stderr, "%s", qPrintable(errors));
        QStringList lines = QString::fromLocal8Bit(probe.readAllStandardOutput())
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!lines.isEmpty())
            run.header = lines.takeFirst();
        for (const QString& line : lines)
            run.verdicts.insert(line.section(QLatin1Char('\t'), 0, 0),
                                line.section(QLatin1Char('\t'), 1));
        run.exitCode = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
        return run;
    }

    QStringList placeOptions() const {
        return {QStringLiteral("--readable"), path("readable"), QStringLiteral("--writable"),
                path("work")};
    }

    // Confines the probe with the test's places, at the kernel's Landlock ABI
    // or an older one, and holds every row's verdict against the probe's.
    void expectConfined(const std::vector<Row>& rows, int olderAbi = 0) const {
        QStringList options = placeOptions();
        if (olderAbi > 0)
            options << QStringLiteral("--landlock-abi") << QString::number(olderAbi);
        const ProbeRun run = runProbe(options, rows);
        EXPECT_EQ(run.header, QStringLiteral("confined landlock=%1 seccomp=1")
                                  .arg(olderAbi > 0 ? olderAbi : kernelLandlockAbi()));
        EXPECT_EQ(run.exitCode, 0);
        for (const Row& row : rows)
            EXPECT_EQ(run.verdicts.value(row.action).toStdString(), row.verdict)
                << row.what << ": " << row.action.toStdString();
    }

    QTemporaryDir m_root;
    Listener m_pathSocket{AF_UNIX};
    Listener m_abstractSocket{AF_UNIX};
    Listener m_tcpListener{AF_INET};
    int m_tcpPort = 0;
};

TEST_F(WorkerConfinementTest, UnconfinedEveryTryGoesThrough) {
    std::vector<Row> rows;
    for (const auto& group :
         {neededRows(), filterRows(), fileSystemRows(), bindRows(), signalRows()})
        rows.insert(rows.end(), group.begin(), group.end());
    // The same file cannot be moved twice: the move out is tried on its own.
    std::erase_if(rows, [](const Row& row) { return row.action.contains("sibling/cached"); });

    const ProbeRun run = runProbe({QStringLiteral("--unconfined")}, rows);
    EXPECT_EQ(run.header, QStringLiteral("unconfined"));
    for (const Row& row : rows)
        EXPECT_EQ(run.verdicts.value(row.action).toStdString(), "allowed")
            << row.what << ": " << row.action.toStdString();
}

TEST_F(WorkerConfinementTest, WhatTheWorkerNeedsKeepsWorking) {
    expectConfined(neededRows());
}

TEST_F(WorkerConfinementTest, SystemCallFilterRefusesTheDesktopAndNewPrograms) {
    expectConfined(filterRows());
}

TEST_F(WorkerConfinementTest, SystemCallFilterKeepsTheKernelNarrow) {
    expectConfined(kernelRows());
}

TEST_F(WorkerConfinementTest, FileSystemViewKeepsToItsPlaces) {
    if (kernelLandlockAbi() < 1)
        GTEST_SKIP() << "this kernel offers no Landlock";
    expectConfined(fileSystemRows());
    // Nothing moved or appeared where the worker may not write.
    EXPECT_TRUE(QFile::exists(path("work/cached.txt")));
    EXPECT_TRUE(QDir(path("sibling")).isEmpty());
}

// Each ABI handles more rights, and a rule may grant only rights handled: the
// places hold as they do at the newest, and what the worker needs still works.
TEST_F(WorkerConfinementTest, FileSystemViewAtEveryOlderAbi) {
    const int newest = kernelLandlockAbi();
    if (newest < 2)
        GTEST_SKIP() << "this kernel offers no older Landlock ABI";
    for (int abi = 1; abi < newest; ++abi) {
        SCOPED_TRACE(abi);
        // A fresh copy to replace and to move out, for each run.
        write(QStringLiteral("work/renamed.txt"));
        QFile::remove(path("work/download.tmp"));
        QFile::remove(path("work/sub/new.tmp"));
        std::vector<Row> rows = neededRows();
        const std::vector<Row> refused = fileSystemRows();
        rows.insert(rows.end(), refused.begin(), refused.end());
        expectConfined(rows, abi);
    }
}

TEST_F(WorkerConfinementTest, NoTcpPortIsBound) {
    if (kernelLandlockAbi() < 4)
        GTEST_SKIP() << "this kernel's Landlock has no network rules (ABI 4)";
    expectConfined(bindRows());
}

TEST_F(WorkerConfinementTest, NoSignalLeavesTheWorker) {
    if (kernelLandlockAbi() < 6)
        GTEST_SKIP() << "this kernel's Landlock has no scopes (ABI 6)";
    expectConfined(signalRows());
}

TEST_F(WorkerConfinementTest, AThreadStartedBeforeIsAProblem) {
    const ProbeRun run =
        runProbe(QStringList{QStringLiteral("--thread-first")} + placeOptions(),
                 {{"a file elsewhere", "read=" + path("elsewhere/secret.txt"), "refused"}});
    EXPECT_TRUE(run.header.startsWith(QStringLiteral("problem\t"))) << run.header.toStdString();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.verdicts.isEmpty());
}

}  // namespace
