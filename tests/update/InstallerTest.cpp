// The installer's steps: waiting for the program to end, putting the new
// program in place, starting it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <functional>

#include "installer/ProcessWatch.h"
#include "installer/ProgramLaunch.h"
#include "installer/ProgramSwap.h"

namespace {

namespace fs = std::filesystem;
using programswap::Result;

// Mode 0755, the usual one for an installed program.
constexpr fs::perms kExecutable = fs::perms::owner_all | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read |
                                  fs::perms::others_exec;

// The permissions are set after the file is closed and replace the whole mode, so the umask of the
// test run has no say in them. A failed ASSERT leaves only this helper, and the calling test goes
// on.
void writeFile(const fs::path& path, const QByteArray& content, fs::perms permissions) {
    QFile out(QString::fromStdString(path.string()));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
    out.close();
    fs::permissions(path, permissions);
}

// A file that cannot be opened reads as empty, so a missing program fails a comparison with any
// text instead of stopping the test.
QByteArray readFile(const fs::path& path) {
    QFile in(QString::fromStdString(path.string()));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// One row of the table: how to fill updates/ and what the swap must answer. The download function
// gets the program's folder, not updates/ itself, so that a row can also put files beside the
// program.
struct SwapCase {
    const char* name;
    std::function<void(const fs::path& folder)> download;  // what updates/ holds
    Result result;
};

void PrintTo(const SwapCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramSwap : public ::testing::TestWithParam<SwapCase> {};

// Each row starts from the same folder, with an executable old program and an empty updates/. The
// result alone decides what must be found afterwards: the new content for Done, the old content
// for any other answer.
TEST_P(ProgramSwap, ReplacesTheProgramOnlyByAnAcceptedDownload) {
    const QTemporaryDir temporary;
    const fs::path folder = temporary.path().toStdString();
    fs::create_directory(folder / "updates");
    writeFile(folder / "Feedlark", "old program", kExecutable);
    GetParam().download(folder);

    EXPECT_EQ(programswap::putNewProgramInPlace(folder), GetParam().result);
    const bool replaced = GetParam().result == Result::Done;
    EXPECT_EQ(readFile(folder / "Feedlark"), replaced ? "new program" : "old program");
    // Checked for both outcomes: the program must still be startable by its owner whether it was
    // replaced or left alone.
    EXPECT_TRUE((fs::status(folder / "Feedlark").permissions() & fs::perms::owner_exec) !=
                fs::perms::none);
    // The download must be gone in every row, refused ones included. symlink_status looks at the
    // link itself, so a link left behind is found even if its target no longer exists.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "updates" / "Feedlark")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramSwap,
    ::testing::Values(SwapCase{"accepted_download",
                               [](const fs::path& f) {
                                   writeFile(f / "updates/Feedlark", "new program", kExecutable);
                               },
                               Result::Done},
                      SwapCase{"no_download", [](const fs::path&) {}, Result::NoNewProgram},
                      SwapCase{"not_executable",
                               [](const fs::path& f) {
                                   writeFile(f / "updates/Feedlark", "new program",
                                             fs::perms::owner_read | fs::perms::owner_write);
                               },
                               Result::NotExecutable},
                      SwapCase{"link_to_a_program",
                               [](const fs::path& f) {
                                   // The target has the new content and full permissions, so it is
                                   // the link that leads to the refusal, not the file behind it.
                                   writeFile(f / "other", "new program", kExecutable);
                                   fs::create_symlink(f / "other", f / "updates/Feedlark");
                               },
                               Result::NotExecutable}),
    [](const auto& info) { return std::string(info.param.name); });

// A regular file cannot be renamed over a directory, so the last step fails after the download
// itself has been found acceptable. Unlike a write-protected folder, this also fails for root.
TEST(ProgramSwapFailure, LeavesTheOldProgramWhenTheRenameFails) {
    const QTemporaryDir temporary;
    const fs::path folder = temporary.path().toStdString();
    fs::create_directories(folder / "updates");
    fs::create_directories(folder / "Feedlark" / "inside");  // nothing can replace it
    writeFile(folder / "updates/Feedlark", "new program", kExecutable);

    EXPECT_EQ(programswap::putNewProgramInPlace(folder), Result::Failed);
    EXPECT_TRUE(fs::is_directory(folder / "Feedlark" / "inside"));
}

TEST(ProcessWatch, SeesAProgramRunUntilItEnds) {
    const QTemporaryDir temporary;
    const QString program = temporary.filePath(QStringLiteral("Feedlark"));
    // A copy of sleep in the temporary folder has a path that no other process runs from, so a
    // sleep started elsewhere on the machine is not this program.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    EXPECT_FALSE(processwatch::isRunning(program.toStdString()));

    QProcess running;
    running.start(program, {QStringLiteral("30")});
    ASSERT_TRUE(running.waitForStarted());
    EXPECT_TRUE(processwatch::isRunning(program.toStdString()));
    // The program sleeps for 30 seconds, so a wait of 300 ms has to run out and answer false.
    EXPECT_FALSE(
        processwatch::waitUntilEnded(program.toStdString(), std::chrono::milliseconds(300)));

    running.kill();
    // Collects the killed child. Until then it would stay in the process table as a zombie.
    running.waitForFinished();
    EXPECT_TRUE(processwatch::waitUntilEnded(program.toStdString(), std::chrono::seconds(5)));
}

TEST(ProgramLaunch, StartsTheProgramInItsFolderWithoutWaiting) {
    const QTemporaryDir temporary;
    const fs::path folder = temporary.path().toStdString();
    // The script writes under relative names, so `started` turns up in the folder only if that is
    // the working directory. Renaming the finished file keeps the loop below from reading it half
    // written. "$#" is the number of arguments.
    writeFile(folder / "Feedlark",
              "#!/bin/sh\necho \"$#\" > started.new && mv started.new started\n", kExecutable);
    ASSERT_TRUE(programlaunch::startDetached(folder / "Feedlark", folder));
    // Waits at most 100 x 50 ms, which is 5 seconds; the start is detached, so there is no process
    // object to wait for.
    for (int i = 0; i < 100 && !fs::exists(folder / "started"); ++i)
        QThread::msleep(50);
    EXPECT_EQ(readFile(folder / "started"), "0\n") << "started without arguments";

    // A program that does not exist has to be reported to the caller, although nobody waits for
    // the started one.
    EXPECT_FALSE(programlaunch::startDetached(folder / "missing", folder));
}

}  // namespace
