// The whole update check against a real HTTP server on 127.0.0.1: what it
// asks for, what it keeps, what it starts and whether the program ends.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include "platform/ProgramEnd.h"
#include "settings/Settings.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/ScriptedHttpServer.h"
#include "tests/support/TempFolder.h"
#include "tests/update/TestAuthority.h"
#include "update/MakeSure.h"
#include "update/VersionCheck.h"

namespace {

// The same package serves both kinds of update; as a setup package it runs.
const QByteArray kPackage("#!/bin/sh\necho setup > started.new && mv started.new started\n");
// Differs from the package only in the word it writes, so the content of `started` tells which of
// the two ran.
const QByteArray kInstaller("#!/bin/sh\necho installer > started.new && mv started.new started\n");

// Runs the check on the event loop until it is over.
void runCheck(const TempFolder& folder, const UpdateSource& source) {
    // The check lives only as long as this function, so it has to finish before the return. Its
    // network work needs a running event loop, which qWaitFor provides for up to 60 seconds. If
    // that runs out, ASSERT leaves this helper and the caller goes on to its own checks.
    MakeSure check(folder.settings(), folder.path(), source);
    check.start();
    ASSERT_TRUE(QTest::qWaitFor([&check] { return check.isFinished(); }, 60'000));
}

// One row: what the server publishes, the state of the program's folder, and what must come of it.
// The rows fill the fields by position, so a new field belongs at the end. The defaults describe a
// complete folder and a check that keeps nothing, starts nothing and lets the program run on.
struct CheckCase {
    const char* name;
    QByteArray versionFile;
    const char* signer;  // nullptr: no package published
    // The distinct paths in the order they are first asked for.
    QStringList requests;
    const char* keptFile = nullptr;  // the accepted package, in the program's folder
    const char* started = nullptr;   // what ran: "setup" or "installer"
    bool ended = false;
    // From here on the fields set the scene and are not expectations: whether updates/ exists,
    // whether iNstaller exists, and whether the source is marked as package managed.
    bool updatesFolder = true;
    bool installer = true;
    bool packageManaged = false;
};

void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.name;
}

class UpdateCheck : public ::testing::TestWithParam<CheckCase> {
protected:
    // The started script runs on its own after the check is over, so its file may come late: the
    // loop allows 200 x 50 ms, which is 10 seconds. When nothing is expected it reads at once, to
    // spare those rows the wait. The line end that echo adds is trimmed.
    QByteArray waitForStarted(const TempFolder& folder, bool expected) const {
        for (int i = 0; expected && i < 200 && !QFile::exists(folder.file("started")); ++i)
            QThread::msleep(50);
        return folder.read(QStringLiteral("started")).trimmed();
    }

    // Has to stand before m_ending: members are destroyed in reverse order, so the replacement
    // that writes to this flag goes first.
    bool m_ended = false;
    // Takes the place of ending the program for the length of one test, so that a request to end
    // is noted and the test can go on to its checks.
    const programend::ScopedReplacement m_ending{[this] { m_ended = true; }};
};

TEST_P(UpdateCheck, FollowsThePublishedVersion) {
    const CheckCase& c = GetParam();
    const TempFolder folder;
    // The rows are written for an installed 1.0.1: the same version is no update, 1.0.2 is a
    // program update and 1.1.0 a new installation. When the build's version moves on, the rows
    // have to move with it.
    folder.settings().write(keys::Version, buildsettings::kProgramVersion);
    if (c.updatesFolder)
        QDir(folder.path()).mkdir(QStringLiteral("updates"));
    if (c.installer) {
        folder.write(QStringLiteral("iNstaller"), kInstaller);
        QFile::setPermissions(folder.file(QStringLiteral("iNstaller")),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    const ScriptedHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.put(QStringLiteral("Feedlark/ver.dat"), c.versionFile);
    // Read with the program's own parser, so the package is published under the name the check
    // will ask for: "1.0.2\r\n" gives 1.0.2.dat. Without a version or a signer nothing is put
    // there, and a request for the package finds none.
    const std::optional<QString> version = versioncheck::publishedVersion(c.versionFile);
    if (c.signer && version)
        server.put(QStringLiteral("Feedlark/") + *version + QStringLiteral(".dat"),
                   TestAuthority::instance().sign(kPackage, QString::fromLatin1(c.signer)));

    UpdateSource source =
        TestAuthority::instance().source(server.url(QStringLiteral("/Feedlark/")));
    source.packageManaged = c.packageManaged;
    runCheck(folder, source);

    QStringList asked = server.requestedPaths();
    asked.removeDuplicates();  // a download asks twice: for the length, then for the body
    EXPECT_EQ(asked, c.requests);
    EXPECT_EQ(m_ended, c.ended);
    // Where nothing should start, c.started is null. QByteArray makes an empty array of that,
    // which equals the empty text of a missing file.
    EXPECT_EQ(waitForStarted(folder, c.started), QByteArray(c.started));
    const QStringList packages =
        QDir(folder.file(QStringLiteral("updates"))).entryList(QDir::Files);
    // A folder that does not exist lists no files, so this also holds for the row without
    // updates/. In the other rows that keep nothing, it shows that a refused package was removed.
    EXPECT_EQ(packages, c.keptFile ? QStringList{QString::fromLatin1(c.keptFile)} : QStringList());
    if (c.keptFile) {
        const QString kept = folder.file(QStringLiteral("updates/") + c.keptFile);
        // The file on disk is the bare payload: the signature that sign() added has been taken
        // off.
        EXPECT_EQ(folder.read(QStringLiteral("updates/") + c.keptFile), kPackage);
        EXPECT_TRUE(QFileInfo(kept).permissions().testFlag(QFileDevice::ExeOwner));
    }
}

const QString kVersionFile = QStringLiteral("/Feedlark/ver.dat");

// In program_update the package stays in updates/ and iNstaller is started; in new_installation
// the package itself runs. Packages with a wrong signer are asked for and then refused. Without
// updates/ or iNstaller the package is still asked for, but nothing is kept or started. A
// package-managed program asks for nothing at all, although a newer, properly signed version is
// there.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateCheck,
    ::testing::Values(
        CheckCase{"current", "1.0.1", "publisher", {kVersionFile}},
        CheckCase{"older", "0.9.9", "publisher", {kVersionFile}},
        CheckCase{"not_a_version", "<html><body>Moved</body></html>", nullptr, {kVersionFile}},
        CheckCase{"program_update",
                  "1.0.2\r\n",
                  "publisher",
                  {kVersionFile, "/Feedlark/1.0.2.dat"},
                  "Feedlark",
                  "installer",
                  true},
        CheckCase{"new_installation",
                  "1.1.0",
                  "publisher",
                  {kVersionFile, "/Feedlark/1.1.0.dat"},
                  "FeedlarkSetup",
                  "setup",
                  true},
        CheckCase{"other_publisher", "1.0.2", "other", {kVersionFile, "/Feedlark/1.0.2.dat"}},
        CheckCase{"self_signed", "1.1.0", "selfsigned", {kVersionFile, "/Feedlark/1.1.0.dat"}},
        CheckCase{"package_missing", "1.0.2", nullptr, {kVersionFile, "/Feedlark/1.0.2.dat"}},
        CheckCase{"no_updates_folder",
                  "1.0.2",
                  "publisher",
                  {kVersionFile, "/Feedlark/1.0.2.dat"},
                  nullptr,
                  nullptr,
                  false,
                  false},
        CheckCase{"installer_missing",
                  "1.0.2",
                  "publisher",
                  {kVersionFile, "/Feedlark/1.0.2.dat"},
                  nullptr,
                  nullptr,
                  false,
                  true,
                  false},
        CheckCase{"package_managed",
                  "1.1.0",
                  "publisher",
                  {},
                  nullptr,
                  nullptr,
                  false,
                  true,
                  true,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateCheckServer, NoAnswerMeansNoUpdateAndLeavesTheFolderAsItWas) {
    bool ended = false;
    const programend::ScopedReplacement ending([&ended] { ended = true; });
    const TempFolder folder;
    folder.settings().write(keys::Version, "1.0");
    QDir(folder.path()).mkdir(QStringLiteral("updates"));
    // Lists the names in the folder and in updates/, each with its subfolder in front:
    // "/settings.dat" for the first, "updates/name" for the second. Hidden entries count too,
    // since temporary files often have names that begin with a dot.
    const auto everything = [&folder] {
        QStringList names;
        for (const QString& sub : {QString(), QStringLiteral("updates")})
            for (const QString& name :
                 QDir(folder.file(sub))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                names << sub + QLatin1Char('/') + name;
        return names;
    };
    // Taken after the settings and updates/ have been made, so both belong to the state that must
    // not change.
    const QStringList before = everything();
    const QByteArray settingsBefore = folder.read(QStringLiteral("settings.dat"));
    // A port that nothing listens on: the connection is refused at once.
    runCheck(folder,
             TestAuthority::instance().source(QStringLiteral("http://127.0.0.1:9/Feedlark/")));
    EXPECT_FALSE(ended);
    // No temporary file of the version download, no package, no version change.
    EXPECT_EQ(everything(), before);
    // The names alone would not show a changed version, so the settings are compared byte by byte.
    EXPECT_EQ(folder.read(QStringLiteral("settings.dat")), settingsBefore);
}

}  // namespace
