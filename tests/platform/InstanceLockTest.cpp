// One strip per program folder: the lock on the folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include "platform/InstanceLock.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;

TEST(InstanceLock, HeldFolderIsRefusedAfterWaitingAndFreeAgainOnceReleased) {
    const TempFolder folder;
    auto first = InstanceLock::hold(folder.path(), 0ms);
    ASSERT_TRUE(first);

    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(InstanceLock::hold(folder.path(), 300ms));
    EXPECT_GE(waited.elapsed(), 300);
    // Another folder is another strip.
    const TempFolder other;
    EXPECT_TRUE(InstanceLock::hold(other.path(), 0ms));

    first.reset();
    EXPECT_TRUE(InstanceLock::hold(folder.path(), 0ms));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList())
        << "the lock left a file behind";
}

TEST(InstanceLock, WaitsForAHolderThatEnds) {
    const TempFolder folder;
    // flock(1) holds the folder for a moment in a process of its own.
    QProcess holder;
    holder.start(QStringLiteral("flock"), {QStringLiteral("--exclusive"), folder.path(),
                                           QStringLiteral("sleep"), QStringLiteral("1")});
    ASSERT_TRUE(holder.waitForStarted());
    QElapsedTimer held;
    held.start();
    while (InstanceLock::hold(folder.path(), 0ms) && held.elapsed() < 10000)
        QThread::msleep(10);  // until the holder has taken it
    ASSERT_FALSE(InstanceLock::hold(folder.path(), 0ms)) << "the holder never took the lock";
    EXPECT_TRUE(InstanceLock::hold(folder.path(), 5s));
    holder.waitForFinished();
}

TEST(InstanceLock, KilledHolderReleasesTheFolder) {
    const TempFolder folder;
    QProcess holder;
    holder.start(QStringLiteral("flock"),
                 {QStringLiteral("--exclusive"), QStringLiteral("--close"), folder.path(),
                  QStringLiteral("sleep"), QStringLiteral("30")});
    ASSERT_TRUE(holder.waitForStarted());
    QElapsedTimer held;
    held.start();
    while (InstanceLock::hold(folder.path(), 0ms) && held.elapsed() < 10000)
        QThread::msleep(10);
    ASSERT_FALSE(InstanceLock::hold(folder.path(), 0ms));
    // flock holds the lock itself (--close): its killing is the holder's crash.
    holder.kill();
    holder.waitForFinished();
    EXPECT_TRUE(InstanceLock::hold(folder.path(), 2s));
}

TEST(InstanceLock, MissingFolderOrNoFolderIsRefused) {
    EXPECT_FALSE(InstanceLock::hold(QStringLiteral("/nonexistent/feedlark"), 0ms));
    // A FIFO in the folder's place is refused before it is opened, which
    // would wait for a writer.
    const TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.fileString("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(InstanceLock::hold(folder.file("fifo"), 0ms));
}

}  // namespace
