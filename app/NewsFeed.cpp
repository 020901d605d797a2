/*
 * Keeps the strip's headlines up to date by handing feed jobs to a worker process, in one of three
 * kinds of run: reading the cached copies at the start, switching to a chosen source, or a round
 * over all sources. startWorker() sets up the run, workerOutput() and takeResult() take in its
 * results, jobEnded() passes each on by the kind of run, and runEnded() closes the run and starts
 * what was asked for meanwhile. Such wishes wait in m_chosenSource and m_refreshWanted. A job is
 * known by its index in m_jobs, which for cached copies and rounds is also the index in m_sources.
 */
#include "app/NewsFeed.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

#include "app/StagedCopies.h"
#include "net/CacheValidators.h"
#include "options/LastResults.h"
#include "options/NewsSources.h"
#include "options/ShownSources.h"
#include "platform/AddressPassword.h"
#include "platform/ProfileText.h"
#include "settings/Settings.h"

namespace {

// What a worker may take beyond the round's limit: starting, reading the
// cached copies, saying what it read.
std::chrono::milliseconds workerMargin(std::chrono::milliseconds roundLimit) {
    // A quarter of the round's limit, but at least five seconds: a limit of 60 seconds gives 15,
    // one of 10 seconds gives 5.
    return std::max<std::chrono::milliseconds>(std::chrono::seconds(5), roundLimit / 4);
}

// As much as a worker may say: every feed of its jobs as read, which never
// takes more than the copy it was read from.
qint64 mostOutputOf(std::size_t jobs) {
    // One share more than there are jobs, each of the largest feed plus 1 MiB: three jobs may say
    // four shares.
    return qint64(jobs + 1) * (feedfile::kMaxFeedSize + (qint64(1) << 20));
}

// Why the jobs of a worker that ended without their results failed.
DownloadFailure readerFailure(WorkerProcess::End end, int exitCode, const QString& streamProblem,
                              std::chrono::milliseconds limit) {
    using End = WorkerProcess::End;
    // A garbled stream goes before the way the process ended, since that end may only be the stop
    // that followed.
    if (!streamProblem.isEmpty())
        return {QStringLiteral("feed reader garbled"), streamProblem};
    switch (end) {
        case End::Crashed:
            return {QStringLiteral("feed reader crashed"), QStringLiteral("killed by a signal")};
        case End::TimedOut:
            return {QStringLiteral("feed reader hung"),
                    QStringLiteral("still running after %1 seconds")
                        .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count())};
        case End::TooMuchOutput:
            return {QStringLiteral("feed reader garbled"), QStringLiteral("too much output")};
        case End::DidNotStart:
            return {QStringLiteral("feed reader missing"), QStringLiteral("it did not start")};
        case End::Failed:
            return {QStringLiteral("feed reader failed"),
                    QStringLiteral("exit code %1").arg(exitCode)};
        // A regular exit is a failure here too: workerFinished() asks only when a job or the end
        // of the stream is missing, or the stream made no sense.
        case End::Exited:
            break;
    }
    return {QStringLiteral("feed reader failed"), QStringLiteral("it ended before its results")};
}

DownloadFailure failureOf(const feedworker::Failure& failure) {
    DownloadFailure shown{failure.reason, failure.detail, failure.status};
    // A negative number leaves retryAfter as it was made; zero is passed on as a wait.
    if (failure.retryAfterSeconds >= 0)
        shown.retryAfter = std::chrono::seconds(failure.retryAfterSeconds);
    return shown;
}

headlines::FeedHeadlines headlinesOf(const feedworker::Feed& feed) {
    headlines::FeedHeadlines headlines;
    headlines.isFeed = feed.isFeed;
    headlines.channelTitle = feed.channelTitle;
    headlines.channelLink = feed.channelLink;
    headlines.items.reserve(feed.items.size());
    for (const feedworker::Item& item : feed.items) {
        headlines::Headline headline;
        headline.caption = item.caption;
        headline.link = item.link;
        headline.guid = item.guid;
        headline.published = item.published;
        headline.summary = item.summary;
        headlines.items.push_back(std::move(headline));
    }
    return headlines;
}

// Unreadable is also the answer for a value outside the three states, which is why it is returned
// after the switch.
feedfile::Contents::State stateOf(feedworker::Feed::State state) {
    switch (state) {
        case feedworker::Feed::State::Read:
            return feedfile::Contents::State::Read;
        case feedworker::Feed::State::TooLarge:
            return feedfile::Contents::State::TooLarge;
        case feedworker::Feed::State::Unreadable:
            break;
    }
    return feedfile::Contents::State::Unreadable;
}

// The copy `file` as the worker read it, said to come from `address`.
NewsFeed::Text textOf(const feedworker::Feed& feed, const QString& file, const QUrl& address,
                      const QString& failure) {
    // A problem is only logged. The text is made all the same, and its state tells how the reading
    // went.
    if (!feed.problem.isEmpty())
        std::fprintf(stderr, "Feedlark: %s %s\n", qUtf8Printable(file),
                     qUtf8Printable(feed.problem));
    return {headlinesOf(feed), stateOf(feed.state), address, feed.downloadedAt, failure};
}

}  // namespace

// Only connects the signals: the first run comes from start() or choose(), and the refresh
// schedule starts when the first switch or round is over.
NewsFeed::NewsFeed(const Settings& settings, const QString& programFolder, QObject* parent,
                   std::chrono::milliseconds roundLimit)
    : QObject(parent),
      m_settings(settings),
      m_programFolder(programFolder),
      m_currentCacheFile(programFolder + u'/' + shownsources::currentCacheName()),
      m_stagingFolder(stagedcopies::folderIn(programFolder)),
      m_roundLimit(roundLimit),
      m_refresh(settings),
      m_hostWaits(programFolder + QStringLiteral("/hostwaits.dat")),
      m_resultsFile(lastresults::fileIn(programFolder)) {
    connect(&m_worker, &WorkerProcess::output, this, &NewsFeed::workerOutput);
    connect(&m_worker, &WorkerProcess::finished, this, &NewsFeed::workerFinished);
    connect(&m_refresh, &FeedRefresh::due, this, &NewsFeed::refreshDue);
}

std::vector<int> NewsFeed::sourceNumbers() const {
    std::vector<int> numbers;
    for (const Source& source : m_sources)
        numbers.push_back(source.number);
    return numbers;
}

void NewsFeed::setText(Text text) {
    // Without sources, the text gets one with number 0 and no address; storeMovedAddress() turns
    // that number down.
    if (m_sources.empty())
        m_sources.push_back({0, QString(), m_currentCacheFile, {}});
    // Only one source stays. A run begun with more still reports their indexes, so jobEnded() and
    // roundJobFinished() check the index against the size of m_sources.
    m_sources.resize(1);
    m_sources.front().text = std::move(text);
}

// The address is masked before it is logged, as it may carry a password.
void NewsFeed::reportFailure(const QString& address, const DownloadFailure& failure) {
    std::fprintf(stderr, "Feedlark: could not download %s: %s (%s)\n",
                 qUtf8Printable(addresspassword::masked(address)), qUtf8Printable(failure.reason),
                 qUtf8Printable(failure.detail));
}

// Gives nothing when the server is not held. For a hold of status 429 the reason reads "HTTP 429,
// until" and the local time at which the hold ends.
std::optional<DownloadFailure> NewsFeed::heldFailure(const QString& server) const {
    const std::optional<HostWaits::Hold> hold = m_hostWaits.holdOf(server);
    if (!hold)
        return std::nullopt;
    const QString until = headlines::timeOfDay(hold->until.toLocalTime().time(), QLocale());
    return DownloadFailure{QStringLiteral("HTTP %1, until %2").arg(hold->status).arg(until),
                           QStringLiteral("not asked before %1").arg(until)};
}

// Passes a server's answer on to m_hostWaits and returns the failure to show. While a hold is on,
// a failure other than 429 or 503 goes back unchanged and does not reach m_hostWaits.
DownloadFailure NewsFeed::noteAnswer(const QString& address, bool complete,
                                     DownloadFailure failure) {
    const QString server = downloadround::serverOf(address);
    // A source of a server that is held was not asked.
    if (!complete && failure.status != 429 && failure.status != 503 && m_hostWaits.holdOf(server))
        return failure;
    const auto interval = std::chrono::duration_cast<std::chrono::seconds>(m_refresh.interval());
    // Twice the refresh interval, so 30 minutes give an hour; with no interval it is an hour as
    // well.
    const std::chrono::seconds firstWait =
        interval.count() > 0 ? 2 * interval : std::chrono::seconds(std::chrono::hours(1));
    // A success is passed as status 0, whatever `failure` holds.
    m_hostWaits.noteAnswer(server, complete ? 0 : failure.status, failure.retryAfter, firstWait);
    // Looked up after the answer was noted, because the hold may have begun with it. The reason is
    // replaced, while the detail keeps its own words and gains those of the hold.
    if (std::optional<DownloadFailure> held = heldFailure(server)) {
        failure.reason = held->reason;
        failure.detail += QStringLiteral(", ") + held->detail;
    }
    return failure;
}

// Notes how a source's download ended and moves the source to a new address once two successes,
// with at most failures between them, told of the same lasting move. It may change source.address,
// so a caller that needs the address later must read it again.
void NewsFeed::keepResult(Source& source, bool complete, const DownloadFailure& failure,
                          const QString& movedTo, bool isFeed) {
    const QString& address = source.address;
    const std::optional<HostWaits::Hold> hold =
        complete ? std::nullopt : m_hostWaits.holdOf(downloadround::serverOf(address));
    // Empty unless the move is lasting and led to a feed, so a redirect to some other page never
    // replaces an address.
    const QByteArray movedToDigest =
        complete && downloadround::isLastingMove(address, movedTo) && isFeed
            ? lastresults::digestOf(movedTo)
            : QByteArray();
    // A first success that moved from A to B notes the digest of B. The next one finds it there,
    // sets movedTwice and clears the note. Had it moved to C instead, the digest of C would be
    // noted and the count would begin again; a success without a move clears it.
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
    // If the new address cannot be stored, the source keeps the old one. The note is already
    // cleared, so it takes two more successes until the next try.
    if (!movedTwice || !storeMovedAddress(source.number, address, movedTo))
        return;
    std::fprintf(stderr,
                 "Feedlark: news source %d moved permanently; its address is now %s (was %s)\n",
                 source.number, qUtf8Printable(addresspassword::masked(movedTo)),
                 qUtf8Printable(addresspassword::masked(address)));
    // Results are looked up by address, so the one just kept is written under the new address too.
    lastresults::change(m_resultsFile, movedTo,
                        [&](lastresults::Result& result) { result = kept; });
    // The copy came from the new address: its validators serve there.
    if (CacheValidators validators = cachevalidators::readFor(source.cacheFile, address.toUtf8());
        !validators.isEmpty()) {
        // The validators name their address by its digest; only that changes, the rest still
        // describes the same copy.
        validators.addressDigest = cachevalidators::digestOf(movedTo.toUtf8());
        cachevalidators::write(source.cacheFile, validators);
    }
    // This comes last because `address` refers to this very string: any sooner, the log and the
    // lookup of the validators would get the new address as the old one.
    source.address = movedTo;
}

// Tells whether the new address was written to the settings. Its length is measured in UTF-8
// bytes, not in characters.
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

// Overwrites the state of the run before, so none may be going on when it is called. The run and
// its jobs are set before the staging folder is prepared, so that a failure there has jobs to end.
void NewsFeed::startWorker(Run run, std::vector<feedworker::Job> jobs) {
    m_run = run;
    m_jobs = std::move(jobs);
    // One flag for each job, so that a job ends once: takeResult() turns down a second result, and
    // failUnfinishedJobs() passes over those that have ended.
    m_jobEnded.assign(m_jobs.size(), false);
    m_reader = {};
    m_readerBroken = false;
    if (const QString problem = stagedcopies::prepare(m_stagingFolder); !problem.isEmpty()) {
        std::fprintf(stderr, "Feedlark: no staging folder: %s\n", qUtf8Printable(problem));
        // Told from the event loop, as the end of a worker is.
        QMetaObject::invokeMethod(
            this,
            [this, problem] {
                failUnfinishedJobs({QStringLiteral("not saved"), problem});
                runEnded();
            },
            Qt::QueuedConnection);
        // Until the queued call comes, m_run stays set and the jobs stay open.
        return;
    }
    feedworker::Request request;
    request.stagingFolder = m_stagingFolder;
    request.roundLimitMs = m_roundLimit.count();
    // Copied, not moved: the results name their jobs by index, and takeResult() looks them up in
    // m_jobs.
    request.jobs = m_jobs;
    // The process gets more time than the round limit in its request, so that it can still report
    // downloads that ran into that limit. A limit of 60 seconds lets it run for 75.
    m_worker.start(QStringLiteral("feeds"), feedworker::encode(request),
                   {m_roundLimit + workerMargin(m_roundLimit), mostOutputOf(m_jobs.size())});
}

// Output comes in pieces, and one may hold several results or only part of one. The loop takes out
// what is whole; the rest waits in m_reader for the next piece.
void NewsFeed::workerOutput(const QByteArray& bytes) {
    if (m_readerBroken)
        return;
    bool sense = m_reader.append(bytes);
    while (sense) {
        const std::optional<feedworker::Result> result = m_reader.next();
        if (!result)
            break;
        sense = takeResult(*result);
    }
    if (!sense) {
        // Nothing it says from here on counts; its end is told as a failure.
        m_readerBroken = true;
        m_worker.stop();
        // m_readerBroken makes workerFinished() give the reader's problem as the reason; Failed
        // and -1 show only when it has none, as when takeResult() refused a result. The call may
        // start the next run, so nothing of this one is touched after it.
        workerFinished(WorkerProcess::End::Failed, -1);
    }
}

// Returns false for an index outside the jobs or a job that has ended, and the caller then gives
// up the whole stream.
bool NewsFeed::takeResult(const feedworker::Result& result) {
    if (result.job >= m_jobs.size() || m_jobEnded[result.job])
        return false;
    const feedworker::Job& job = m_jobs[result.job];
    JobEnd end;
    // A job that was not to be downloaded never counts as asked, whatever the result says, and
    // without being asked it cannot be complete. No file is put into place for it.
    end.asked = job.download && result.downloaded;
    end.complete = end.asked && result.complete;
    end.failure = failureOf(result.failure);
    end.movedTo = end.complete ? result.movedTo : QString();
    // Only a complete download shows whose feed this is; a text merely read from a cached copy
    // gets no address.
    const QUrl address = end.complete ? QUrl(job.address) : QUrl();
    end.text = textOf(result.feed, job.cacheFile, address, QString());
    if (end.complete && result.staged) {
        // Only a copy that the strip asked for goes into place, under its name.
        if (const QString problem =
                stagedcopies::moveIntoPlace(m_stagingFolder, result.job, job.cacheFile);
            !problem.isEmpty()) {
            // The new copy did not get its place, so the text read for it is dropped and the job
            // counts as failed from here on.
            end.complete = false;
            end.failure = {QStringLiteral("not saved"), problem};
            end.text.reset();
        }
    } else if (end.complete) {
        // Not modified: the copy is the resource, as of now.
        QFile copy(job.cacheFile);
        // isFile() is asked first because opening for reading and writing would create a missing
        // file.
        if (QFileInfo(job.cacheFile).isFile() && copy.open(QIODevice::ReadWrite))
            copy.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
        // Read back from the file, so the time shown is the copy's own even where it could not be
        // set.
        end.text->downloadedAt = QFileInfo(job.cacheFile).lastModified();
    }
    jobEnded(result.job, std::move(end));
    return true;
}

void NewsFeed::failUnfinishedJobs(const DownloadFailure& failure) {
    for (std::size_t index = 0; index < m_jobs.size(); ++index) {
        // The job ends as not asked, so its failure is not passed to noteAnswer(): a worker that
        // broke down says nothing about the server.
        if (!m_jobEnded[index])
            jobEnded(index, {false, false, failure, QString(), std::nullopt});
    }
}

void NewsFeed::workerFinished(WorkerProcess::End end, int exitCode) {
    if (m_run == Run::None)
        return;
    const bool allEnded =
        std::all_of(m_jobEnded.begin(), m_jobEnded.end(), [](bool e) { return e; });
    // All jobs may have ended while the end of the stream is still missing. Then
    // failUnfinishedJobs() finds nothing to do, and nothing is logged if the process exited
    // regularly.
    if (!allEnded || !m_reader.ended() || m_readerBroken) {
        const DownloadFailure failure =
            readerFailure(end, exitCode, m_readerBroken ? m_reader.problem() : QString(),
                          m_roundLimit + workerMargin(m_roundLimit));
        if (!allEnded || end != WorkerProcess::End::Exited)
            std::fprintf(stderr, "Feedlark: the feed reader failed: %s (%s)\n",
                         qUtf8Printable(failure.reason), qUtf8Printable(failure.detail));
        failUnfinishedJobs(failure);
    }
    // Cleaned before runEnded(), which may start the next run in the same folder; afterwards this
    // could take away that run's files.
    stagedcopies::clean(m_stagingFolder);
    runEnded();
}

void NewsFeed::jobEnded(std::size_t index, JobEnd end) {
    m_jobEnded[index] = true;
    switch (m_run) {
        case Run::CachedCopies:
            if (index < m_sources.size()) {
                if (end.text) {
                    // The failure that start() took from the last results stays with the text:
                    // reading a cached copy does not make it fresh.
                    end.text->failure = m_sources[index].text.failure;
                    m_sources[index].text = std::move(*end.text);
                } else {
                    m_sources[index].text.failure = end.failure.reason;
                }
            }
            break;
        case Run::Switch:
            downloadFinished(std::move(end));
            break;
        case Run::Round:
            roundJobFinished(index, std::move(end));
            break;
        case Run::None:
            break;
    }
}

void NewsFeed::runEnded() {
    // The run is closed and its jobs are cleared before anyone is told, because a receiver of
    // ready() or the calls below may begin a new run, whose state would otherwise be wiped.
    const Run run = std::exchange(m_run, Run::None);
    m_jobs.clear();
    m_jobEnded.clear();
    switch (run) {
        case Run::CachedCopies:
            emit ready(Arrival::AtOnce);
            break;
        case Run::Round:
            roundFinished();
            return;  // it starts what waits
        case Run::Switch:
        case Run::None:
            break;
    }
    startNextDownload();
}

// The cached copies are read first, without any download, so that there is something to show.
// m_refreshWanted then makes runEnded() go on with a round, unless a source was chosen meanwhile.
void NewsFeed::start() {
    m_sources.clear();
    // A restart does not forget why a source's copy is not fresh.
    const lastresults::Results results = lastresults::read(m_resultsFile);
    std::vector<feedworker::Job> jobs;
    for (const shownsources::Source& shown : shownsources::sources(m_settings)) {
        const QString file = m_programFolder + u'/' + shown.cacheName;
        Text text;
        text.failure = lastresults::of(results, shown.address).failure;
        m_sources.push_back({shown.number, shown.address, file, std::move(text)});
        // Whose feed a cached copy is, is not known for sure: no address.
        jobs.push_back({shown.address, file, false});
    }
    m_refreshWanted = true;
    startWorker(Run::CachedCopies, std::move(jobs));
}

// While a run is going on the choice only waits, and a later choice replaces it: of two made
// during one round, just the second is downloaded.
void NewsFeed::choose(int number) {
    m_chosenSource = number;
    startNextDownload();
}

void NewsFeed::refreshDue() {
    // A round that runs brings fresh headlines itself.
    if (m_run != Run::Round)
        m_refreshWanted = true;
    startNextDownload();
}

// Serves one wish at a time, a chosen source before a refresh.
void NewsFeed::startNextDownload() {
    if (isDownloading())
        return;  // what was asked for meanwhile follows the running download
    if (m_chosenSource) {
        // A change of source brings fresh headlines itself.
        m_refreshWanted = false;
        // Taking the choice out clears it, so that it is not served again when this run ends.
        m_jobSource = *std::exchange(m_chosenSource, std::nullopt);
        m_jobAddress = newssources::url(m_settings, m_jobSource);
        // A server that asked us to keep away is not asked; its copy is shown.
        const std::optional<DownloadFailure> held =
            heldFailure(downloadround::serverOf(m_jobAddress));
        // Kept for downloadFinished(); an empty reason there means that the server was not held.
        m_jobFailure = held.value_or(DownloadFailure{});
        startWorker(Run::Switch, {{m_jobAddress, m_currentCacheFile, !held}});
        return;
    }
    // The wish is used up even when there are no sources to refresh.
    if (std::exchange(m_refreshWanted, false) && !m_sources.empty())
        startRound();
}

void NewsFeed::downloadFinished(JobEnd end) {
    // An asked server's answer is noted. If it was not asked, the failure is the hold found before
    // the run or, without one, whatever kept the worker from downloading.
    DownloadFailure failure = end.asked ? noteAnswer(m_jobAddress, end.complete, end.failure)
                              : m_jobFailure.reason.isEmpty() ? end.failure
                                                              : m_jobFailure;
    // m_sources still holds the earlier choice, so a source is made for keepResult(), and its
    // address is read back in case it moved.
    Source job{m_jobSource, m_jobAddress, m_currentCacheFile, {}};
    keepResult(job, end.complete, failure, end.movedTo, end.text && end.text->feed.isFeed);
    m_jobAddress = job.address;
    m_jobFailure = failure;
    if (!end.complete)
        reportFailure(m_jobAddress, failure);
    switchFinished(end.complete, std::move(end.text));
}

void NewsFeed::startRound() {
    // Both flags start from the best case, and roundJobFinished() corrects them job by job.
    m_refreshChanged = false;
    m_refreshAllFresh = true;
    std::vector<feedworker::Job> jobs;
    // A held source gets a job too, without a download, so that job and source keep the same
    // index.
    for (const Source& source : m_sources) {
        // A server that asked us to keep away is not asked; its copy stays.
        const bool held = heldFailure(downloadround::serverOf(source.address)).has_value();
        jobs.push_back({source.address, source.cacheFile, !held});
    }
    startWorker(Run::Round, std::move(jobs));
}

void NewsFeed::switchFinished(bool complete, std::optional<Text> text) {
    // A failed download leaves feed.xml, and so what is shown, as it was.
    if (!text)
        text = Text();
    text->failure = complete ? QString() : m_jobFailure.reason;
    // The chosen source replaces the whole chain even when its download failed, with the text that
    // was read or an empty one.
    m_sources = {{m_jobSource, m_jobAddress, m_currentCacheFile, std::move(*text)}};
    m_settings.write(keys::CurrentSource, std::to_string(m_jobSource));
    shownsources::store(m_settings, {m_jobSource});
    emit ready(Arrival::AtOnce);
    // The new source's interval starts now, whether or not it was reached.
    if (!std::exchange(m_started, true))
        m_refresh.start(complete);
    else
        m_refresh.fetched();
}

// Takes one source's result. New headlines are stored at once, but the strip as a whole hears of
// them from roundFinished().
void NewsFeed::roundJobFinished(std::size_t index, JobEnd end) {
    if (index >= m_sources.size())
        return;  // setText() left fewer sources than the round began with
    Source& source = m_sources[index];
    // A source whose server is held was not asked: its failure says until when.
    const std::optional<DownloadFailure> held =
        end.asked ? std::nullopt : heldFailure(downloadround::serverOf(source.address));
    // Not being asked has two causes: a held server, whose hold is the failure, or a worker that
    // failed before this job.
    const DownloadFailure failure = end.asked
                                        ? noteAnswer(source.address, end.complete, end.failure)
                                        : held.value_or(end.failure);
    keepResult(source, end.complete, failure, end.movedTo, end.text && end.text->feed.isFeed);
    if (!end.complete)
        reportFailure(source.address, failure);
    // A complete download may still not be a readable feed. Then the old headlines stay, and the
    // round does not count as fresh.
    if (end.complete && end.text && end.text->state == feedfile::Contents::State::Read) {
        source.text = std::move(*end.text);
        m_refreshChanged = true;
        emit ready(Arrival::IntoABlankStrip);
        return;
    }
    m_refreshAllFresh = false;
    // The headlines stay; their label says that they are not fresh, and why.
    if (!end.complete && source.text.failure != failure.reason) {
        // Only a new reason counts as a change; a source that fails the same way again does not
        // make the strip take over the chain.
        source.text.failure = failure.reason;
        m_refreshChanged = true;
    }
}

void NewsFeed::roundFinished() {
    // The whole chain takes over at once, so that the strip changes once a round.
    if (m_refreshChanged)
        emit ready(Arrival::WithLabelZero);
    // The first round or switch starts the schedule. Later, one source that is not fresh is enough
    // for tryAgainLater(), even if the others all are.
    if (!std::exchange(m_started, true))
        m_refresh.start(m_refreshAllFresh);
    else if (m_refreshAllFresh)
        m_refresh.fetched();
    else
        m_refresh.tryAgainLater();
    // runEnded() leaves this call to the round, so that a source chosen meanwhile begins only
    // after the schedule is set.
    startNextDownload();
}
