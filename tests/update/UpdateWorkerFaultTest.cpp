// The update check with a worker that fails or lies: a stand-in worker, a
// shell script named by FEEDLARK_WORKER, answers each step as the case says.
// Whatever it does, the check ends without an update and the program goes
// on, and a package that the worker did not accept is never started.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "platform/ProgramEnd.h"
#include "settings/Settings.h"
#include "tests/support/TempFolder.h"
#include "update/MakeSure.h"

namespace {

// A new installation: its package is the program that the check starts.
const char* const kVersionVerdict = "printf 'feedlark-update-verdict 1\\n7:version\\n5:1.1.0\\n'";
const char* const kAccepted = "printf 'feedlark-update-verdict 1\\n7:package\\n8:accepted\\n'";
const char* const kRefused = "printf 'feedlark-update-verdict 1\\n7:package\\n7:refused\\n'";
const char* const kCrash = "kill -SEGV $$";
const char* const kHang = "exec sleep 600";

struct FaultCase {
    const char* name;
    const char* versionStep;  // what the worker of each step does
    const char* packageStep = kAccepted;
    bool started = false;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

// The stand-in: the package step first puts an executable package in place,
// as a worker that was subverted would, then answers.
QByteArray standIn(const FaultCase& c, const QString& package) {
    return QByteArray("#!/bin/sh\nrequest=$(cat)\ncase \"$request\" in\n*'\n7:version\n'*)\n") +
           c.versionStep + "\n;;\n*)\nprintf '#!/bin/sh\\ntouch started\\n' > '" +
           package.toUtf8() + "'\nchmod 755 '" + package.toUtf8() + "'\n" + c.packageStep +
           "\n;;\nesac\n";
}

class UpdateWorkerFault : public ::testing::TestWithParam<FaultCase> {
protected:
    void TearDown() override { qunsetenv("FEEDLARK_WORKER"); }

    bool m_ended = false;
    const programend::ScopedReplacement m_ending{[this] { m_ended = true; }};
};

TEST_P(UpdateWorkerFault, OnlyAnAcceptedPackageIsStarted) {
    const FaultCase& c = GetParam();
    const TempFolder folder;
    folder.settings().write(keys::Version, "1.0.1");
    QDir(folder.path()).mkdir(QStringLiteral("updates"));
    const QString package = folder.file(QStringLiteral("updates/FeedlarkSetup"));
    const QString worker = folder.file(QStringLiteral("stand-in-worker"));
    folder.write(QStringLiteral("stand-in-worker"), standIn(c, package));
    QFile::setPermissions(worker, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    qputenv("FEEDLARK_WORKER", QFile::encodeName(worker));

    UpdateSource source;
    source.folderUrl = QStringLiteral("http://127.0.0.1:9/Feedlark/");
    source.hasNetworkAddress = [] { return true; };
    MakeSure check(folder.settings(), folder.path(), source);
    check.setStepTimeLimits({std::chrono::seconds(2), std::chrono::seconds(2)});
    check.start();
    ASSERT_TRUE(QTest::qWaitFor([&check] { return check.isFinished(); }, 30'000));

    EXPECT_EQ(m_ended, c.started);
    EXPECT_EQ(QFile::exists(package), c.started);
    if (c.started)
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(folder.file("started")); }, 10'000));
    else
        EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("started"))));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateWorkerFault,
    ::testing::Values(
        // The stand-in as a sound worker would answer: the package runs.
        FaultCase{"accepted", kVersionVerdict, kAccepted, true},
        FaultCase{"version_worker_crashes", kCrash}, FaultCase{"version_worker_hangs", kHang},
        FaultCase{"version_worker_writes_garbage", "printf 'feedlark-update-verdict 1\\n1.1.0\\n'"},
        FaultCase{"version_worker_fails_after_its_verdict",
                  "printf 'feedlark-update-verdict 1\\n7:version\\n5:1.1.0\\n'; exit 3"},
        FaultCase{"package_refused", kVersionVerdict, kRefused},
        FaultCase{"package_worker_crashes", kVersionVerdict, kCrash},
        FaultCase{"package_worker_hangs", kVersionVerdict, kHang},
        FaultCase{"package_worker_writes_garbage", kVersionVerdict, "printf 'accepted\\n'"},
        FaultCase{"package_worker_gives_the_version_verdict", kVersionVerdict, kVersionVerdict},
        FaultCase{"package_worker_fails_after_accepting", kVersionVerdict,
                  "printf 'feedlark-update-verdict 1\\n7:package\\n8:accepted\\n'; exit 1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
