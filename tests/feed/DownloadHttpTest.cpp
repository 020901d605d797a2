/*
 * Runs downloads against a scripted local HTTP server and checks the result, the files left in the
 * folder and the requests the server saw. The path of a URL picks how the server behaves, and a
 * "case=" marker in the query lets a test find its own requests in the log. Most tests call
 * DownloadAFile, which returns when the download is over; one drives a FileDownload itself and
 * waits for its finished signal in an event loop. A successful download makes two requests, a size
 * probe and then the transfer, so the expected counts are two.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <memory>

#include "net/Download.h"
#include "net/DownloadOptions.h"
#include "net/FileDownload.h"
#include "tests/support/DownloadFixture.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/ScriptedHttpServer.h"
#include "tests/support/TempFolder.h"

using namespace std::chrono_literals;

namespace {

// A silent server costs a second here, not half a minute.
DownloadOptions fastOptions() {
    DownloadOptions options;
    options.connectTimeout = 500ms;
    // Other numbers here depend on this second: the 900 ms lower bound in the timer test, and the
    // 1500 ms modal loop, which has to last longer than the stall timeout.
    options.stallTimeout = 1s;
    return options;
}
const DownloadOptions kFast = fastOptions();

const QByteArray kOldFeed = "<rss><channel><title>Old</title></channel></rss>\r\n";

// Gives these tests a suite name of their own; the folder, the target path and the access to the
// server come from the fixture.
class DownloadHttp : public DownloadFixture {};

// An empty body is a complete one too: after "/body/0" the target has to exist with 0 bytes, not
// with the old feed. The "/nolength" rows have to succeed without an announced length.
TEST_F(DownloadHttp, CompleteBodiesReplaceTheOldFile) {
    const struct {
        const char* path;
        qsizetype size;
    } cases[] = {
        {"/body/0", 0},          {"/body/700", 700},
        {"/body/1024", 1024},    {"/body/5242880", 5242880},
        {"/nolength/700", 700},  {"/nolength/1024", 1024},
        {"/chunked/1500", 1500}, {"/slow/3000", 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The old feed is put back in each round, so the content read afterwards can only come
        // from this round's download.
        m_folder.write(QStringLiteral("feed.xml"), kOldFeed);
        EXPECT_TRUE(DownloadAFile(m_target, url(QString::fromUtf8(c.path)), kFast));
        EXPECT_EQ(m_folder.read(QStringLiteral("feed.xml")), patternBytes(c.size));
        // No temporary file may stay beside the target.
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("feed.xml")});
    }
}

TEST_F(DownloadHttp, FailuresKeepTheOldFileAsItWas) {
    // The file has to exist and be readable. Otherwise the redirect to it would fail for want of a
    // file, and the case would not show that the scheme is refused.
    const QString fileUrl = QStringLiteral("file://") + m_folder.file(QStringLiteral("secret"));
    m_folder.write(QStringLiteral("secret"), "not for the feed");
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"404", QStringLiteral("/status/404")},
        {"500", QStringLiteral("/status/500")},
        {"body shorter than its Content-Length", QStringLiteral("/longer/700")},
        {"connection reset in the body", QStringLiteral("/reset/3000")},
        {"stall in the body", QStringLiteral("/stall-body/600")},
        {"no answer at all", QStringLiteral("/stall")},
        {"2^31 bytes announced", QStringLiteral("/huge")},
        {"redirect to a file URL", QStringLiteral("/redirect?to=") + fileUrl},
        {"endless redirects", QStringLiteral("/loop")},
        {"redirect to a closed port", QStringLiteral("/redirect?to=http://127.0.0.1:1/feed.xml")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_folder.write(QStringLiteral("feed.xml"), kOldFeed);
        // The stalling paths end through the timeouts in kFast; with longer ones this loop would
        // still pass, but slowly.
        EXPECT_FALSE(DownloadAFile(m_target, url(c.path), kFast));
        EXPECT_EQ(m_folder.read(QStringLiteral("feed.xml")), kOldFeed);
        // "secret" is the test's own file. A third name would be a leftover of a failed download.
        EXPECT_EQ(folderEntries(),
                  (QStringList{QStringLiteral("feed.xml"), QStringLiteral("secret")}));
    }
}

TEST_F(DownloadHttp, FailureWithoutAnOldFileLeavesNoFile) {
    EXPECT_FALSE(DownloadAFile(m_target, url(QStringLiteral("/status/500")), kFast));
    // The first download fails after an answer, this one without any connection. Neither may leave
    // an empty or partial target behind.
    EXPECT_FALSE(DownloadAFile(m_target, QStringLiteral("http://127.0.0.1:1/feed.xml"), kFast));
    EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(' ').toStdString();
}

TEST_F(DownloadHttp, RedirectToHttpIsFollowed) {
    // The inner address goes into the outer one unescaped, with its own query. No options are
    // passed, so this download runs on the defaults and not on kFast.
    EXPECT_TRUE(DownloadAFile(m_target, url(QStringLiteral("/redirect?to=") +
                                            url(QStringLiteral("/body/700?case=redirected")))));
    EXPECT_EQ(m_folder.read(QStringLiteral("feed.xml")), patternBytes(700));
}

TEST_F(DownloadHttp, SchemeInCapitalsIsFetchedWithItsLettersUnchanged) {
    const QString address =
        QStringLiteral("HTTP://127.0.0.1:%1/body/700?Case=MiXeD").arg(s_server->port());
    EXPECT_TRUE(DownloadAFile(m_target, address, kFast));
    EXPECT_EQ(m_folder.read(QStringLiteral("feed.xml")), patternBytes(700));
    // The marker is found in the log in its mixed case, so only the scheme may be treated without
    // regard to case. The two requests are the probe and the transfer.
    EXPECT_EQ(requests(QStringLiteral("Case=MiXeD")).size(), 2u);
}

TEST_F(DownloadHttp, SizeProbeThenTransferBothCarryTheAgentName) {
    ASSERT_TRUE(DownloadAFile(m_target, url(QStringLiteral("/body/1024?case=agent")), kFast));
    const std::vector<LoggedRequest> seen = requests(QStringLiteral("case=agent"));
    // Fatal, because the loop below would pass on an empty list. The probe is a GET as well, not a
    // HEAD.
    ASSERT_EQ(seen.size(), 2u);
    for (const LoggedRequest& request : seen) {
        EXPECT_EQ(request.method, QStringLiteral("GET"));
        EXPECT_EQ(request.agent, QStringLiteral("Downloader Demo"));
    }
}

TEST_F(DownloadHttp, ProbeWithAnEmptyBodyLeavesItsConnectionForTheTransfer) {
    ASSERT_TRUE(DownloadAFile(m_target, url(QStringLiteral("/body/0?case=reuse")), kFast));
    const std::vector<LoggedRequest> seen = requests(QStringLiteral("case=reuse"));
    ASSERT_EQ(seen.size(), 2u);
    // The same client port means the same TCP connection. With an empty body nothing is left
    // unread after the probe, so the connection can carry the next request.
    EXPECT_EQ(seen[0].clientPort, seen[1].clientPort);
}

TEST_F(DownloadHttp, ArgumentsAndSchemesThatAreNotFetched) {
    const struct {
        const char* name;
        QString file;
        QString url;
    } cases[] = {
        {"both empty", QString(), QString()},
        {"no file", QString(), url(QStringLiteral("/body/700?case=refused"))},
        {"no URL", m_target, QString()},
        {"file URL", m_target, QStringLiteral("file://") + m_target},
        {"no scheme", m_target, QStringLiteral("127.0.0.1/body/700?case=refused")},
        {"ftps", m_target, QStringLiteral("ftps://127.0.0.1/body/700?case=refused")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_folder.write(QStringLiteral("feed.xml"), kOldFeed);
        EXPECT_FALSE(DownloadAFile(c.file, c.url, kFast));
        EXPECT_EQ(m_folder.read(QStringLiteral("feed.xml")), kOldFeed);
    }
    // The row without a file has a URL that would work, so an empty log shows that the arguments
    // are checked before a request goes out.
    EXPECT_TRUE(requests(QStringLiteral("case=refused")).empty());
}

TEST_F(DownloadHttp, TimersKeepTickingWhileAServerStalls) {
    int ticks = 0;
    QTimer scrollTimer;
    scrollTimer.setInterval(10);
    scrollTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&scrollTimer, &QTimer::timeout, [&ticks] { ++ticks; });
    scrollTimer.start();
    QElapsedTimer clock;
    clock.start();

    // The call blocks until the stall timeout, yet ticks can only be counted if it runs the event
    // loop while it waits.
    EXPECT_FALSE(DownloadAFile(m_target, url(QStringLiteral("/stall-body/600")), kFast));

    const qint64 elapsed = clock.elapsed();
    // The stall timeout is one second here; a tick every 10 ms, give or take
    // a loaded machine, means far more than a handful of ticks.
    EXPECT_GE(elapsed, 900);
    // A quarter of the ideal number is enough: 1000 ms would give 100 ticks at best, and 25 pass.
    EXPECT_GE(ticks, int(elapsed / 10 / 4)) << "elapsed " << elapsed << " ms";
}

TEST_F(DownloadHttp, SecondStartWhileOneRunsIsRefusedAndTouchesNothing) {
    const QString otherTarget = m_folder.file(QStringLiteral("other.xml"));
    m_folder.write(QStringLiteral("other.xml"), kOldFeed);
    FileDownload download;
    std::vector<bool> ends;
    QEventLoop loop;
    // Collects every end instead of the last one, so a finished signal sent for the refused start
    // would show as an extra entry.
    QObject::connect(&download, &FileDownload::finished, &loop, [&](bool complete) {
        ends.push_back(complete);
        loop.quit();
    });
    // start() returns while the transfer is still running; the slow path keeps it running for the
    // second start() below.
    ASSERT_TRUE(download.start(m_target, url(QStringLiteral("/slow/20000")), kFast));
    EXPECT_TRUE(download.isRunning());
    EXPECT_FALSE(download.start(otherTarget, url(QStringLiteral("/body/700?case=second")), kFast));
    // The signal has to come from inside this loop. A quit() called before exec() has no effect,
    // and the loop would then never end.
    loop.exec();

    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_FALSE(download.isRunning());
    EXPECT_EQ(m_folder.read(QStringLiteral("other.xml")), kOldFeed);
    EXPECT_TRUE(requests(QStringLiteral("case=second")).empty());
    EXPECT_EQ(m_folder.read(QStringLiteral("feed.xml")), patternBytes(20000));
    // Once the first has ended, the same object downloads again.
    ASSERT_TRUE(download.start(otherTarget, url(QStringLiteral("/body/700?case=after")), kFast));
    loop.exec();
    // One entry for each download that was started; the refused one added none.
    EXPECT_EQ(ends, (std::vector<bool>{true, true}));
}

TEST_F(DownloadHttp, ModalLoopLongerThanTheStallTimeoutDoesNotBreakTheTransfer) {
    // A menu or a dialog opened from inside the pump runs its own event loop;
    // the transfer holds still meanwhile and goes on afterwards.
    m_folder.write(QStringLiteral("feed.xml"), kOldFeed);
    bool modalRan = false;
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // One request in the log is only the size probe; the second one is the transfer.
        if (modalRan || requests(QStringLiteral("case=modal")).size() < 2)
            return;  // the transfer has not begun yet
        modalRan = true;
        QEventLoop modal;
        // Half a second longer than the stall timeout in kFast, so a transfer that took this pause
        // for a silent server would fail.
        QTimer::singleShot(1500, &modal, &QEventLoop::quit);
        modal.exec();
    });
    watcher.start();

    // Long enough that the watcher sees the transfer running on any machine:
    // over loopback a few megabytes can arrive between two of its ticks.
    const qsizetype size = 20 * 1024 * 1024;
    EXPECT_TRUE(
        DownloadAFile(m_target, url(QStringLiteral("/body/%1?case=modal").arg(size)), kFast));
    // Without this the test could pass with the transfer over before the modal loop was ever
    // opened.
    EXPECT_TRUE(modalRan);
    EXPECT_EQ(m_folder.read(QStringLiteral("feed.xml")), patternBytes(size));
}

TEST_F(DownloadHttp, TargetThatCannotBeWrittenGivesFalse) {
    // The folder "updates" does not exist, so no file can be created at this path, and the
    // download must not leave one elsewhere.
    EXPECT_FALSE(DownloadAFile(m_folder.file(QStringLiteral("updates/Feedlark")),
                               url(QStringLiteral("/body/700")), kFast));
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(DownloadHttp, RemoteFileSizeIsTheAnnouncedLength) {
    const struct {
        QString url;
        // 0 stands for an empty body as well as for a length that is unknown or cannot be had.
        // "/huge" announces 2^31 bytes, one more than a qint32 can hold, and gives 0 too. After a
        // redirect the length of the final answer counts.
        qint32 size;
    } cases[] = {
        {url(QStringLiteral("/body/700")), 700},
        {url(QStringLiteral("/body/5242880")), 5242880},
        {url(QStringLiteral("/body/0")), 0},
        {url(QStringLiteral("/nolength/700")), 0},
        {url(QStringLiteral("/chunked/700")), 0},
        {url(QStringLiteral("/huge")), 0},
        {url(QStringLiteral("/redirect?to=/body/1024")), 1024},
        {QStringLiteral("http://127.0.0.1:1/feed.xml"), 0},
        {QStringLiteral("ftp://127.0.0.1:1/feed.xml"), 0},
        {QStringLiteral("file:///etc/hostname"), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetRemoteFileSize(c.url, kFast), c.size) << c.url.toStdString();
}

}  // namespace
