#include "worker/FeedJobs.h"

#include <QFileInfo>
#include <QUrl>

#include "app/FeedTransfer.h"
#include "feed/FeedFile.h"
#include "feed/FeedReading.h"
#include "worker/CopyReading.h"

namespace {

// What a job that the round did not start because its server asked to be
// left alone ends with; the strip names the wait itself.
const QString kKeptAway = QStringLiteral("not asked");

bool readsAsFeed(const QString& file) {
    const feedfile::Contents contents = feedfile::read(file);
    return contents.state == feedfile::Contents::State::Read &&
           headlines::readFeed(contents.bytes).isFeed;
}

// A complete answer that is no feed (a captive portal's page, an error page
// sent with 200) never takes the place of a copy that is one.
QString refusalOfBody(const QString& newFile, const QString& cachedCopy) {
    if (readsAsFeed(newFile) || !readsAsFeed(cachedCopy))
        return {};
    return QStringLiteral("no news feed");
}

DownloadOptions feedDownloadOptions() {
    DownloadOptions options = feedtransfer::options();
    options.conditional = true;
    options.judgeBody = refusalOfBody;
    return options;
}

}  // namespace

FeedJobs::FeedJobs(feedworker::Request request, Hand hand, QObject* parent)
    : QObject(parent),
      m_request(std::move(request)),
      m_hand(std::move(hand)),
      m_round(std::chrono::milliseconds(m_request.roundLimitMs)) {
    m_round.setHold([this](const QString& server) -> std::optional<DownloadFailure> {
        if (!m_keepAway.contains(server))
            return std::nullopt;
        return DownloadFailure{kKeptAway, QStringLiteral("its server asked to wait")};
    });
    connect(&m_round, &DownloadRound::jobMovedPermanently, this,
            [this](std::size_t roundJob, const QString& address) { m_moves[roundJob] = address; });
    connect(&m_round, &DownloadRound::jobFinished, this, &FeedJobs::roundJobFinished);
    connect(&m_round, &DownloadRound::finished, this, &FeedJobs::finished);
}

void FeedJobs::start() {
    std::vector<DownloadRound::Job> roundJobs;
    for (std::size_t job = 0; job < m_request.jobs.size(); ++job) {
        const feedworker::Job& asked = m_request.jobs[job];
        if (!asked.download) {
            hand(job, {}, false);
            continue;
        }
        m_roundJobs.push_back(job);
        roundJobs.push_back(
            {asked.address, asked.cacheFile,
             DownloadOptions::Staging{feedworker::stagedCopy(m_request.stagingFolder, job),
                                      feedworker::stagedValidators(m_request.stagingFolder, job)}});
    }
    m_moves.assign(roundJobs.size(), QString());
    // A round of no jobs ends at once, from the event loop.
    m_round.start(std::move(roundJobs), feedDownloadOptions());
}

void FeedJobs::roundJobFinished(std::size_t roundJob, bool complete,
                                const DownloadFailure& failure) {
    const std::size_t job = m_roundJobs[roundJob];
    const QString& address = m_request.jobs[job].address;
    feedworker::Result result;
    result.downloaded = complete || failure.reason != kKeptAway;
    result.failure = {failure.reason, failure.detail, failure.status,
                      failure.retryAfter ? failure.retryAfter->count() : -1};
    if (!complete && (failure.status == 429 || failure.status == 503))
        m_keepAway.insert(downloadround::serverOf(address));
    if (complete) {
        result.movedTo = m_moves[roundJob];
        // Not modified leaves nothing staged.
        result.staged = QFileInfo(feedworker::stagedCopy(m_request.stagingFolder, job)).isFile();
    }
    hand(job, std::move(result), complete);
}

void FeedJobs::hand(std::size_t job, feedworker::Result result, bool complete) {
    const feedworker::Job& asked = m_request.jobs[job];
    result.job = job;
    result.complete = complete;
    const QString copy =
        result.staged ? feedworker::stagedCopy(m_request.stagingFolder, job) : asked.cacheFile;
    // A copy just downloaded came from its address; an older one may not have.
    result.feed = copyreading::read(copy, complete ? QUrl(asked.address) : QUrl());
    m_hand(result);
}
