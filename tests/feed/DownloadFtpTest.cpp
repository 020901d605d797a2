/*
 * Downloads over FTP from a server process started for the test, and checks that a complete
 * transfer replaces the target while a failed one leaves it alone.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "net/Download.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/ScriptedHttpServer.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempFolder.h"

namespace {

const QByteArray kOldFeed = "<rss><channel><title>Old</title></channel></rss>\r\n";

TEST(DownloadFtp, FromARealFtpServer) {
    QTemporaryDir served;
    {
        // The inner block ends the QFile's life before the server starts, so all 70000 bytes are
        // flushed to disk by then.
        QFile feed(served.filePath(QStringLiteral("feed.xml")));
        ASSERT_TRUE(feed.open(QIODevice::WriteOnly));
        feed.write(patternBytes(70000));
    }
    ServerProcess server(QStringLiteral("ftp_server.py"),
                         {QStringLiteral("--root"), served.path()});
    ASSERT_TRUE(server.isListening());
    TempFolder folder;
    const QString target = folder.file(QStringLiteral("feed.xml"));

    const struct {
        QString url;
        bool complete;
    } cases[] = {
        {server.url(QStringLiteral("ftp"), QStringLiteral("/feed.xml")), true},
        {server.url(QStringLiteral("FTP"), QStringLiteral("/feed.xml")), true},
        {server.url(QStringLiteral("ftp"), QStringLiteral("/missing.xml")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        // Written anew for each case, so the missing file has the old feed to keep, not the last
        // download.
        folder.write(QStringLiteral("feed.xml"), kOldFeed);
        EXPECT_EQ(DownloadAFile(target, c.url), c.complete);
        EXPECT_EQ(folder.read(QStringLiteral("feed.xml")),
                  c.complete ? patternBytes(70000) : kOldFeed);
    }
    // 0 means that no size is known: the file has 70000 bytes.
    EXPECT_EQ(GetRemoteFileSize(server.url(QStringLiteral("ftp"), QStringLiteral("/feed.xml"))), 0);
}

}  // namespace
