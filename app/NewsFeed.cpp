#include "app/NewsFeed.h"

#include <QFileInfo>
#include <cstdio>

#include "app/FeedTransfer.h"
#include "feed/FeedReading.h"
#include "feed/HeadlineCaptions.h"
#include "net/CacheValidators.h"
#include "options/LastResults.h"
#include "options/NewsSources.h"
#include "options/ShownSources.h"
#include "platform/AddressPassword.h"
#include "platform/ProfileText.h"
#include "settings/Settings.h"

namespace {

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

NewsFeed::NewsFeed(const Settings& settings, const QString& programFolder, QObject* parent,
                   std::chrono::milliseconds roundLimit)
    : QObject(parent),
      m_settings(settings),
      m_programFolder(programFolder),
      m_currentCacheFile(programFolder + u'/' + shownsources::currentCacheName()),
      m_round(roundLimit),
      m_refresh(settings),
      m_hostWaits(programFolder + QStringLiteral("/hostwaits.dat")),
      m_resultsFile(lastresults::fileIn(programFolder)) {
    m_round.setHold([this](const QString& server) { return heldFailure(server); });
    connect(&m_download, &FileDownload::finished, this, [this](bool complete) {
        m_jobFailure = noteAnswer(m_jobAddress, complete, m_download.failure());
        downloadFinished(complete, m_download.permanentAddress());
    });
    connect(&m_round, &DownloadRound::jobMovedPermanently, this,
            [this](std::size_t index, const QString& address) { m_roundMoves[index] = address; });
    connect(&m_round, &DownloadRound::jobFinished, this, &NewsFeed::roundJobFinished);
    connect(&m_round, &DownloadRound::finished, this, &NewsFeed::roundFinished);
    connect(&m_refresh, &FeedRefresh::due, this, &NewsFeed::refreshDue);
}

std::vector<int> NewsFeed::sourceNumbers() const {
    std::vector<int> numbers;
    for (const Source& source : m_sources)
        numbers.push_back(source.number);
    return numbers;
}

void NewsFeed::setText(Text text) {
    if (m_sources.empty())
        m_sources.push_back({0, QString(), m_currentCacheFile, {}});
    m_sources.resize(1);
    m_sources.front().text = std::move(text);
}

NewsFeed::Text NewsFeed::cachedFeed(const QString& file, const QUrl& address,
                                    const QString& failure) const {
    feedfile::Contents contents = feedfile::read(file);
    if (!contents.problem.isEmpty())
        std::fprintf(stderr, "Feedlark: %s %s\n", qUtf8Printable(file),
                     qUtf8Printable(contents.problem));
    return {std::move(contents.bytes), contents.state, address, QFileInfo(file).lastModified(),
            failure};
}

void NewsFeed::reportFailure(const QString& address, const DownloadFailure& failure) {
    std::fprintf(stderr, "Feedlark: could not download %s: %s (%s)\n",
                 qUtf8Printable(addresspassword::masked(address)), qUtf8Printable(failure.reason),
                 qUtf8Printable(failure.detail));
}

std::optional<DownloadFailure> NewsFeed::heldFailure(const QString& server) const {
    const std::optional<HostWaits::Hold> hold = m_hostWaits.holdOf(server);
    if (!hold)
        return std::nullopt;
    const QString until = headlines::timeOfDay(hold->until.toLocalTime().time(), QLocale());
    return DownloadFailure{QStringLiteral("HTTP %1, until %2").arg(hold->status).arg(until),
                           QStringLiteral("not asked before %1").arg(until)};
}

DownloadFailure NewsFeed::noteAnswer(const QString& address, bool complete,
                                     DownloadFailure failure) {
    const QString server = downloadround::serverOf(address);
    // A source of a server that is held was not asked.
    if (!complete && failure.status != 429 && failure.status != 503 && m_hostWaits.holdOf(server))
        return failure;
    const auto interval = std::chrono::duration_cast<std::chrono::seconds>(m_refresh.interval());
    const std::chrono::seconds firstWait =
        interval.count() > 0 ? 2 * interval : std::chrono::seconds(std::chrono::hours(1));
    m_hostWaits.noteAnswer(server, complete ? 0 : failure.status, failure.retryAfter, firstWait);
    if (std::optional<DownloadFailure> held = heldFailure(server)) {
        failure.reason = held->reason;
        failure.detail += QStringLiteral(", ") + held->detail;
    }
    return failure;
}

void NewsFeed::keepResult(Source& source, bool complete, const DownloadFailure& failure,
                          const QString& movedTo) {
    const QString& address = source.address;
    const std::optional<HostWaits::Hold> hold =
        complete ? std::nullopt : m_hostWaits.holdOf(downloadround::serverOf(address));
    const QByteArray movedToDigest =
        complete && downloadround::isLastingMove(address, movedTo) && readsAsFeed(source.cacheFile)
            ? lastresults::digestOf(movedTo)
            : QByteArray();
    bool movedTwice = false;
    lastresults::Result kept;
    lastresults::change(m_resultsFile, address, [&](lastresults::Result& result) {
        if (complete) {
            result.lastSuccess = QDateTime::currentDateTime();
            result.failure.clear();
            // A redirect counts only where the source answered; one that
            // was not asked or failed leaves the note as it was.
            movedTwice = !movedToDigest.isEmpty() && result.movedTo == movedToDigest;
            result.movedTo = movedTwice ? QByteArray() : movedToDigest;
        } else {
            result.failure = failure.reason;
        }
        result.retryUntil = hold ? hold->until : QDateTime();
        kept = result;
    });
    if (!movedTwice || !storeMovedAddress(source.number, address, movedTo))
        return;
    std::fprintf(stderr,
                 "Feedlark: news source %d moved permanently; its address is now %s (was %s)\n",
                 source.number, qUtf8Printable(addresspassword::masked(movedTo)),
                 qUtf8Printable(addresspassword::masked(address)));
    lastresults::change(m_resultsFile, movedTo,
                        [&](lastresults::Result& result) { result = kept; });
    // The copy came from the new address: its validators serve there.
    if (CacheValidators validators = cachevalidators::readFor(source.cacheFile, address.toUtf8());
        !validators.isEmpty()) {
        validators.addressDigest = cachevalidators::digestOf(movedTo.toUtf8());
        cachevalidators::write(source.cacheFile, validators);
    }
    source.address = movedTo;
}

bool NewsFeed::storeMovedAddress(int number, const QString& from, const QString& to) {
    // A setting reads cut at its longest value: a longer address would be lost.
    if (number <= 0 || to.toUtf8().size() > qsizetype(profile::kMaxValueLength))
        return false;
    const std::string key = keys::sourceUrlKey(std::to_string(number));
    return m_settings.change([&] {
        if (newssources::url(m_settings, number) != from)
            return false;  // changed meanwhile: the user's word holds
        return m_settings.write(keys::kSourceSection, key, to.toStdString());
    });
}

void NewsFeed::start() {
    m_sources.clear();
    // A restart does not forget why a source's copy is not fresh.
    const lastresults::Results results = lastresults::read(m_resultsFile);
    for (const shownsources::Source& shown : shownsources::sources(m_settings)) {
        const QString file = m_programFolder + u'/' + shown.cacheName;
        // Whose feed a cached copy is, is not known for sure.
        m_sources.push_back(
            {shown.number, shown.address, file,
             cachedFeed(file, QUrl(), lastresults::of(results, shown.address).failure)});
    }
    emit ready(Arrival::AtOnce);
    m_refreshWanted = true;
    startNextDownload();
}

void NewsFeed::choose(int number) {
    m_chosenSource = number;
    startNextDownload();
}

void NewsFeed::refreshDue() {
    // A round that runs brings fresh headlines itself.
    if (!m_round.isRunning())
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
        m_jobAddress = newssources::url(m_settings, m_jobSource);
        m_jobFailure = {QStringLiteral("not fetched"),
                        QStringLiteral("no http, https or ftp address")};
        // A server that asked us to keep away is not asked; its copy is shown.
        if (std::optional<DownloadFailure> held =
                heldFailure(downloadround::serverOf(m_jobAddress))) {
            m_jobFailure = *held;
            downloadFinished(false);
        } else if (!m_download.start(m_currentCacheFile, m_jobAddress, feedDownloadOptions())) {
            downloadFinished(false);  // no transfer to wait for
        }
        return;
    }
    if (std::exchange(m_refreshWanted, false) && !m_sources.empty())
        startRound();
}

void NewsFeed::downloadFinished(bool complete, const QString& movedTo) {
    Source job{m_jobSource, m_jobAddress, m_currentCacheFile, {}};
    keepResult(job, complete, m_jobFailure, movedTo);
    m_jobAddress = job.address;
    if (!complete)
        reportFailure(m_jobAddress, m_jobFailure);
    switchFinished(complete);
    startNextDownload();
}

void NewsFeed::startRound() {
    m_refreshChanged = false;
    m_refreshAllFresh = true;
    m_roundMoves.clear();
    std::vector<DownloadRound::Job> jobs;
    for (const Source& source : m_sources)
        jobs.push_back({source.address, source.cacheFile});
    m_round.start(std::move(jobs), feedDownloadOptions());
}

void NewsFeed::switchFinished(bool complete) {
    // A failed download leaves feed.xml, and so what is shown, as it was.
    Text text = cachedFeed(m_currentCacheFile, complete ? QUrl(m_jobAddress) : QUrl(),
                           complete ? QString() : m_jobFailure.reason);
    m_sources = {{m_jobSource, m_jobAddress, m_currentCacheFile, std::move(text)}};
    m_settings.write(keys::CurrentSource, std::to_string(m_jobSource));
    shownsources::store(m_settings, {m_jobSource});
    emit ready(Arrival::AtOnce);
    // The new source's interval starts now, whether or not it was reached.
    if (!std::exchange(m_started, true))
        m_refresh.start(complete);
    else
        m_refresh.fetched();
}

void NewsFeed::roundJobFinished(std::size_t index, bool complete, const DownloadFailure& answer) {
    if (index >= m_sources.size())
        return;  // setText() left fewer sources than the round began with
    Source& source = m_sources[index];
    const DownloadFailure failure = noteAnswer(source.address, complete, answer);
    const auto moved = m_roundMoves.find(index);
    keepResult(source, complete, failure, moved != m_roundMoves.end() ? moved->second : QString());
    if (!complete)
        reportFailure(source.address, failure);
    Text downloaded =
        complete ? cachedFeed(source.cacheFile, QUrl(source.address), QString()) : Text();
    if (downloaded.state == feedfile::Contents::State::Read) {
        source.text = std::move(downloaded);
        m_refreshChanged = true;
        emit ready(Arrival::IntoABlankStrip);
        return;
    }
    m_refreshAllFresh = false;
    // The headlines stay; their label says that they are not fresh, and why.
    if (!complete && source.text.failure != failure.reason) {
        source.text.failure = failure.reason;
        m_refreshChanged = true;
    }
}

void NewsFeed::roundFinished() {
    // The whole chain takes over at once, so that the strip changes once a round.
    if (m_refreshChanged)
        emit ready(Arrival::WithLabelZero);
    if (!std::exchange(m_started, true))
        m_refresh.start(m_refreshAllFresh);
    else if (m_refreshAllFresh)
        m_refresh.fetched();
    else
        m_refresh.tryAgainLater();
    startNextDownload();
}
