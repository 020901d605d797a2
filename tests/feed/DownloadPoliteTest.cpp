/*
 * Checks downloads that send back what the server said about a kept copy, so that an unchanged
 * resource need not be sent again, along with compressed answers, a size limit and a check of the
 * body before it replaces the copy. A complete download from a path under "/validated" leaves a
 * validators file beside the target, and the next conditional download to the same address sends
 * its content. The tests therefore depend on order: a first download has to succeed before a
 * second can be answered with 304. The helper download() runs one transfer to its end and collects
 * the result.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "net/CacheValidators.h"
#include "net/DownloadOptions.h"
#include "net/FileDownload.h"
#include "tests/support/DownloadFixture.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/ScriptedHttpServer.h"
#include "tests/support/TempFolder.h"

using namespace std::chrono_literals;

namespace {

const QByteArray kFeed =
    "<rss><channel><title>Kept</title><item><title>A</title></item>"
    "</channel></rss>\n";
const QByteArray kNewFeed = "<rss><channel><title>New</title></channel></rss>\n";

// The defaults are what a refused start gives: not complete and no reason. After an expected 304
// both flags are true, since the kept copy counts as a complete result.
struct Outcome {
    bool complete = false;
    bool notModified = false;
    DownloadFailure failure;
};

DownloadOptions politeOptions() {
    DownloadOptions options;
    options.connectTimeout = 500ms;
    options.stallTimeout = 2s;
    // Tests of other matters turn this off again, so that each download fetches the whole body.
    options.conditional = true;
    return options;
}

Outcome download(const QString& target, const QString& address,
                 const DownloadOptions& options = politeOptions()) {
    // A new object for each call: only the files on disk link one download to the next, so
    // validators that are sent must have been read from there.
    FileDownload fileDownload;
    Outcome outcome;
    QEventLoop loop;
    QObject::connect(&fileDownload, &FileDownload::finished, &loop, [&](bool complete) {
        outcome.complete = complete;
        loop.quit();
    });
    // Returns before the loop, since a download that never started has no end that would quit it.
    if (!fileDownload.start(target, address, options))
        return outcome;
    loop.exec();
    // Asked after the loop has ended and while the object still exists; the signal itself carries
    // only the complete flag.
    outcome.notModified = fileDownload.wasNotModified();
    outcome.failure = fileDownload.failure();
    return outcome;
}

class DownloadPolite : public DownloadFixture {
protected:
    // Sets the copy's time back, so that a check that touches it shows.
    void ageTarget() const {
        QFile file(m_target);
        // A fatal failure leaves only this function, not the test that called it. The file is
        // opened because setFileTime() works only on an open file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime().addDays(-1),
                         QFileDevice::FileModificationTime);
    }
};

TEST_F(DownloadPolite, UnchangedResourceIsAskedForWithItsValidatorsAndKeptOn304) {
    s_server->put(QStringLiteral("same.xml"), kFeed);
    const QString address = url(QStringLiteral("/validated/same.xml?case=same"));
    ASSERT_TRUE(download(m_target, address).complete);
    EXPECT_EQ(m_folder.read(QStringLiteral("feed.xml")), kFeed);
    EXPECT_TRUE(QFileInfo::exists(cachevalidators::fileFor(m_target)));

    // With the copy a day old, the check below for a time within the last minute can only pass if
    // the 304 renewed it.
    ageTarget();
    const Outcome again = download(m_target, address);
    EXPECT_TRUE(again.complete);
    EXPECT_TRUE(again.notModified);
    EXPECT_EQ(m_folder.read(QStringLiteral("feed.xml")), kFeed);
    // The time of the check, not of the first download.
    EXPECT_GT(QFileInfo(m_target).lastModified(), QDateTime::currentDateTime().addSecs(-60));

    const std::vector<LoggedRequest> seen = requests(QStringLiteral("case=same"));
    // Two downloads with a probe and a transfer each.
    ASSERT_EQ(seen.size(), 4u);
    // Requests 0 and 1 belong to the first download, when nothing was kept yet, and must carry no
    // validators. Requests 2 and 3 belong to the second and must carry both headers.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].agent, QStringLiteral("Downloader Demo"));
        // The size probe asks as the transfer does.
        EXPECT_EQ(seen[i].ifNoneMatch.isEmpty(), i < 2);
        EXPECT_EQ(seen[i].ifModifiedSince.isEmpty(), i < 2);
    }
}

TEST_F(DownloadPolite, ChangedResourceReplacesTheCopyAndItsValidators) {
    s_server->put(QStringLiteral("changing.xml"), kFeed);
    const QString address = url(QStringLiteral("/validated/changing.xml"));
    ASSERT_TRUE(download(m_target, address).complete);
    s_server->put(QStringLiteral("changing.xml"), kNewFeed);
    // The validators kept from kFeed are sent but no longer match, so the server answers with the
    // whole new body instead of a 304.
    const Outcome changed = download(m_target, address);
    EXPECT_TRUE(changed.complete);
    EXPECT_FALSE(changed.notModified);
    EXPECT_EQ(m_folder.read(QStringLiteral("feed.xml")), kNewFeed);
    // The new validators are the ones sent next.
    EXPECT_TRUE(download(m_target, address).notModified);
}

TEST_F(DownloadPolite, ValidatorsAreSentOnlyForTheCopyAndTheAddressTheyCameFrom) {
    s_server->put(QStringLiteral("kept.xml"), kFeed);
    const struct {
        const char* name;
        // The query alone makes this another address: it leads to the same resource, but the
        // validators were kept for the URL without it.
        QString address;
        bool removeCopy;
    } cases[] = {
        {"another address", url(QStringLiteral("/validated/kept.xml?case=other")), false},
        {"the copy is gone", url(QStringLiteral("/validated/kept.xml?case=gone")), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts with a complete download from the plain address, so there are
        // validators that could wrongly be sent.
        ASSERT_TRUE(download(m_target, url(QStringLiteral("/validated/kept.xml"))).complete);
        // Only the copy goes; its validators file stays. Sending those validators could bring a
        // 304 with no copy left to keep.
        if (c.removeCopy)
            QFile::remove(m_target);
        const Outcome outcome = download(m_target, c.address);
        EXPECT_TRUE(outcome.complete);
        EXPECT_FALSE(outcome.notModified);
        EXPECT_EQ(m_folder.read(QStringLiteral("feed.xml")), kFeed);
        // section() gives the part after the question mark, such as "case=other", which picks this
        // round's requests out of the log.
        for (const LoggedRequest& request : requests(c.address.section(u'?', 1)))
            EXPECT_TRUE(request.ifNoneMatch.isEmpty() && request.ifModifiedSince.isEmpty());
    }
}

TEST_F(DownloadPolite, NotModifiedThatWasNotAskedForIsAFailureThatNamesTheStatus) {
    const struct {
        const char* name;
        bool conditional;
    } cases[] = {{"no validators kept", true}, {"an unconditional download", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written straight to disk and not downloaded, so the copy has no validators even where
        // the options are conditional.
        m_folder.write(QStringLiteral("feed.xml"), kFeed);
        DownloadOptions options = politeOptions();
        options.conditional = c.conditional;
        const Outcome outcome = download(m_target, url(QStringLiteral("/not-modified")), options);
        // The same status counts as success in the test of the unchanged resource. Here no
        // validators were sent, so nothing vouches for the copy, and it is kept but not reported
        // as current.
        EXPECT_FALSE(outcome.complete);
        EXPECT_EQ(outcome.failure.reason, QStringLiteral("HTTP 304"));
        EXPECT_EQ(m_folder.read(QStringLiteral("feed.xml")), kFeed);
    }
}

TEST_F(DownloadPolite, CompressedAnswersAreAskedForAndDecoded) {
    // One kFeed is 79 bytes, so this decodes to 158000, and such repetitive text compresses to far
    // less. It is the reverse of the small file: neither may be judged by comparing decoded bytes
    // with the announced length.
    const QByteArray large = kFeed.repeated(2000);
    s_server->put(QStringLiteral("small.xml"), "<rss/>");
    s_server->put(QStringLiteral("large.xml"), large);
    const struct {
        const char* path;
        QByteArray expected;
    } cases[] = {
        // Compressed, it is larger than it decodes to: the probe's length is the compressed one.
        {"/gzip/small.xml?case=gzip-small", "<rss/>"},
        {"/gzip/large.xml?case=gzip-large", large},
        {"/validated/large.xml?case=gzip-asked", large},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        DownloadOptions options = politeOptions();
        options.conditional = false;
        const Outcome outcome = download(m_target, url(QString::fromUtf8(c.path)), options);
        EXPECT_TRUE(outcome.complete) << qPrintable(outcome.failure.detail);
        EXPECT_EQ(m_folder.read(QStringLiteral("feed.xml")), c.expected);
        // Gives for example "case=gzip-small", so that both the probe and the transfer of this
        // case are checked.
        const QString marker = QString::fromUtf8(c.path).section(u'?', 1);
        for (const LoggedRequest& request : requests(marker))
            EXPECT_TRUE(request.acceptEncoding.contains(QStringLiteral("gzip")));
    }
}

TEST_F(DownloadPolite, DecompressionBombStopsAtTheLimitAndKeepsTheCopy) {
    m_folder.write(QStringLiteral("feed.xml"), kFeed);
    DownloadOptions options = politeOptions();
    // 4 << 20 is 4194304 bytes, a sixteenth of the 67108864 in the path.
    options.largestResource = 4 << 20;
    const Outcome outcome = download(m_target, url(QStringLiteral("/bomb/67108864")), options);
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(outcome.failure.reason, QStringLiteral("too large"));
    EXPECT_EQ(m_folder.read(QStringLiteral("feed.xml")), kFeed);
    // Neither the part decoded so far nor a validators file may stay behind.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("feed.xml")});
}

TEST_F(DownloadPolite, RefusedBodyLeavesTheCopyItsValidatorsAndNoOtherFile) {
    s_server->put(QStringLiteral("page.html"), "<html>log in first</html>");
    m_folder.write(QStringLiteral("feed.xml"), kFeed);
    DownloadOptions options = politeOptions();
    // Called with the path of the new file while the old copy is still in place. A non-empty
    // result refuses the body and becomes the failure's reason; an empty string accepts it.
    options.judgeBody = [](const QString& newFile, const QString&) {
        QFile body(newFile);
        return body.open(QIODevice::ReadOnly) && body.readAll().startsWith("<html>")
                   ? QStringLiteral("no news feed")
                   : QString();
    };
    const Outcome refused =
        download(m_target, url(QStringLiteral("/validated/page.html")), options);
    EXPECT_FALSE(refused.complete);
    EXPECT_EQ(refused.failure.reason, QStringLiteral("no news feed"));
    EXPECT_EQ(m_folder.read(QStringLiteral("feed.xml")), kFeed);
    // No validators may be kept for a refused body. Sent later, they could bring a 304 that
    // confirms a page which was never stored.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("feed.xml")});

    // The same judge now lets a body through, since kNewFeed starts with "<rss>". Only then do the
    // copy and its validators file appear together.
    s_server->put(QStringLiteral("accepted.xml"), kNewFeed);
    EXPECT_TRUE(
        download(m_target, url(QStringLiteral("/validated/accepted.xml")), options).complete);
    EXPECT_EQ(m_folder.read(QStringLiteral("feed.xml")), kNewFeed);
    EXPECT_EQ(folderEntries(),
              (QStringList{QStringLiteral("feed.xml"), QStringLiteral("feed.xml.validators")}));
}

}  // namespace
