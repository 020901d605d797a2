#include "app/NewsFeed.h"

#include <QFileInfo>
#include <cstdio>

#include "options/NewsSources.h"
#include "settings/Settings.h"

namespace {

// A feed larger than the reader takes is not downloaded either: the transfer
// stops there and the previous feed.xml stays. The strip does not wait for a
// feed, but a server that trickles must not hold the source for good.
DownloadOptions feedDownloadOptions() {
    DownloadOptions options;
    options.largestResource = feedfile::kMaxFeedSize;
    options.slowestBytesPerSecond = 10;
    options.stallTimeout = std::chrono::seconds(60);
    options.totalTimeout = std::chrono::minutes(10);
    return options;
}

}  // namespace

NewsFeed::NewsFeed(const Settings& settings, const QString& feedFile, QObject* parent)
    : QObject(parent), m_settings(settings), m_feedFile(feedFile), m_refresh(settings) {
    connect(&m_download, &FileDownload::finished, this, &NewsFeed::downloadFinished);
    connect(&m_refresh, &FeedRefresh::due, this, &NewsFeed::refreshDue);
}

QString NewsFeed::currentSourceUrl() const {
    return settings::toQString(m_settings.currentSourceUrl());
}

NewsFeed::Text NewsFeed::cachedFeed(const QUrl& address, const QString& failure) const {
    feedfile::Contents contents = feedfile::read(m_feedFile);
    if (!contents.problem.isEmpty())
        std::fprintf(stderr, "Feedlark: %s %s\n", qUtf8Printable(m_feedFile),
                     qUtf8Printable(contents.problem));
    return {std::move(contents.bytes), contents.state, address,
            QFileInfo(m_feedFile).lastModified(), failure};
}

void NewsFeed::reportFailure(const QString& address) {
    const DownloadFailure& failure = m_download.failure();
    std::fprintf(stderr, "Feedlark: could not download %s: %s (%s)\n", qUtf8Printable(address),
                 qUtf8Printable(failure.reason), qUtf8Printable(failure.detail));
}

void NewsFeed::start() {
    // Whose feed the cached copy is, is not known for sure.
    m_text = cachedFeed(QUrl(), QString());
    emit ready(Arrival::AtOnce);
    m_refreshWanted = true;
    startNextDownload();
}

void NewsFeed::choose(int number) {
    m_chosenSource = number;
    startNextDownload();
}

void NewsFeed::refreshDue() {
    m_refreshWanted = true;
    startNextDownload();
}

void NewsFeed::startNextDownload() {
    if (isDownloading())
        return;  // what was asked for meanwhile follows the running download
    if (m_chosenSource) {
        // A change of source brings fresh headlines itself.
        m_refreshWanted = false;
        m_jobSource = *std::exchange(m_chosenSource, std::nullopt);
        startDownload(Job::Switch, newssources::url(m_settings, m_jobSource));
    } else if (std::exchange(m_refreshWanted, false)) {
        startDownload(Job::Refresh, currentSourceUrl());
    }
}

void NewsFeed::startDownload(Job job, const QString& address) {
    m_job = job;
    m_jobAddress = address;
    if (!m_download.start(m_feedFile, address, feedDownloadOptions()))
        downloadFinished(false);  // no transfer to wait for
}

void NewsFeed::downloadFinished(bool complete) {
    const Job job = std::exchange(m_job, Job::None);
    if (job == Job::Switch) {
        // A failed download leaves feed.xml, and so what is shown, as it was.
        if (!complete)
            reportFailure(m_jobAddress);
        m_text = cachedFeed(complete ? QUrl(m_jobAddress) : QUrl(),
                            complete ? QString() : m_download.failure().reason);
        m_settings.write(keys::CurrentSource, std::to_string(m_jobSource));
        emit ready(Arrival::AtOnce);
        // The new source's interval starts now, whether or not it was reached.
        m_refresh.fetched();
    } else if (job == Job::Refresh) {
        Text downloaded = complete ? cachedFeed(QUrl(m_jobAddress), QString()) : Text();
        const bool fresh = downloaded.state == feedfile::Contents::State::Read;
        if (fresh) {
            m_text = std::move(downloaded);
            emit ready(Arrival::WithLabelZero);
        } else if (!complete) {
            // The headlines stay; their label says that they are not fresh, and why.
            reportFailure(m_jobAddress);
            if (m_text.failure != m_download.failure().reason) {
                m_text.failure = m_download.failure().reason;
                emit ready(Arrival::WithLabelZero);
            }
        }
        if (!m_started) {
            m_started = true;
            m_refresh.start(fresh);
        } else if (fresh) {
            m_refresh.fetched();
        } else {
            m_refresh.tryAgainLater();
        }
    }
    startNextDownload();
}
