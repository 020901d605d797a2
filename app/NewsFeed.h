#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <map>
#include <optional>
#include <vector>

#include "app/FeedRefresh.h"
#include "app/FeedWorkerMessages.h"
#include "app/HostWaits.h"
#include "app/RoundRules.h"
#include "app/WorkerProcess.h"
#include "feed/FeedFile.h"
#include "feed/HeadlineCaptions.h"
#include "net/DownloadFailure.h"

class Settings;

// The life of the feeds that the strip shows: the sources shown (by default
// the current news source alone), their cached copies (the current source's
// is feed.xml), their downloads at the start, on a change of source and on
// the refresh schedule. The sources shown are downloaded in rounds, several
// at a time and within a time limit. It tells when the feeds are ready to be
// shown, and how they come in.
//
// The downloads and the reading of every feed, the cached copies at the
// start included, run in a feed worker (see WorkerProcess), one per round:
// the strip never reads what a server sent. The worker leaves new copies in
// the staging folder; the strip moves those it asked for into place. A
// worker that crashes, hangs or says what makes no sense costs its round:
// the sources without a result fail, their copies as they were.
class NewsFeed : public QObject {
    Q_OBJECT
public:
    // What is known of the feed of one source.
    struct Text {
        // The feed as read from the cached copy (its relative links resolved
        // against `address`), not its bytes.
        headlines::FeedHeadlines feed;
        feedfile::Contents::State state = feedfile::Contents::State::Unreadable;
        // Where the copy came from; empty when unknown.
        QUrl address;
        // When they were downloaded: the cached file's time.
        QDateTime downloadedAt;
        // Why the last download failed, while it did; empty after a success.
        QString failure;
    };
    // A source shown on the strip.
    struct Source {
        int number = 0;
        QString address;
        QString cacheFile;
        Text text;
    };
    // How ready feeds come onto the strip.
    enum class Arrival {
        AtOnce,         // in place of the running chain
        WithLabelZero,  // when the "Updated at" label next comes in from the right
        // A source of a round brought its feed: at once where the strip
        // shows no headline at all, else with the rest at the round's end.
        IntoABlankStrip
    };

    // `roundLimit`: the longest a round of downloads takes.
    NewsFeed(const Settings& settings, const QString& programFolder, QObject* parent = nullptr,
             std::chrono::milliseconds roundLimit = downloadround::kRoundLimit);

    // The start: the cached feeds are ready as soon as a worker has read
    // them; then the sources are downloaded in a round, and what they
    // brought comes in with label 0 once the round is done.
    void start();
    // Switches to news source `number` alone: its feed is downloaded and
    // comes in at once, and it becomes the current source. A choice made
    // while a download runs is carried out after it; of several such
    // choices the latest wins.
    void choose(int number);

    // The sources shown, in the order of the chain.
    const std::vector<Source>& sources() const { return m_sources; }
    std::vector<int> sourceNumbers() const;
    // Sets the feed to show, of the first source alone; ready() is not emitted.
    void setText(Text text);
    // Whether a worker runs: the start's reading of the cached copies, a
    // change of source or a round.
    bool isDownloading() const { return m_run != Run::None; }
    const FeedRefresh& refresh() const { return m_refresh; }

signals:
    void ready(NewsFeed::Arrival arrival);

private:
    // What the running worker does.
    enum class Run { None, CachedCopies, Switch, Round };
    // How a job of the running worker ended, as the strip takes it.
    struct JobEnd {
        bool asked = false;     // its server was asked
        bool complete = false;  // its copy is the resource now
        DownloadFailure failure;
        QString movedTo;
        std::optional<Text> text;  // the copy as read after the job
    };

    void startWorker(Run run, std::vector<feedworker::Job> jobs);
    void workerOutput(const QByteArray& bytes);
    void workerFinished(WorkerProcess::End end, int exitCode);
    // Takes a result of the running worker; false when it makes no sense.
    bool takeResult(const feedworker::Result& result);
    // Ends the jobs of the running worker that have no result yet with `failure`.
    void failUnfinishedJobs(const DownloadFailure& failure);
    void jobEnded(std::size_t index, JobEnd end);
    void runEnded();
    void startNextDownload();
    // The change of source's download ended.
    void downloadFinished(JobEnd end);
    void switchFinished(bool complete, std::optional<Text> text);
    void startRound();
    void roundJobFinished(std::size_t index, JobEnd end);
    void roundFinished();
    void refreshDue();
    static void reportFailure(const QString& address, const DownloadFailure& failure);
    // Why the server of `address` is not to be asked now; nothing when it may be.
    std::optional<DownloadFailure> heldFailure(const QString& server) const;
    // Keeps what the answer of a download from `address` says of waiting for
    // its server; returns the failure as shown, with until when it waits.
    DownloadFailure noteAnswer(const QString& address, bool complete, DownloadFailure failure);
    // Keeps how the download of `source` ended among the last results;
    // `movedTo`: where its permanent redirects led, `isFeed`: whether what it
    // brought is a feed. A source led to the same new address twice in a
    // row, with a feed there, is asked there from now on: its stored address
    // changes, and its address here with it.
    void keepResult(Source& source, bool complete, const DownloadFailure& failure,
                    const QString& movedTo, bool isFeed);
    // Stores `to` as the address of source `number` in place of `from`,
    // unless the settings file holds another address for it by now.
    bool storeMovedAddress(int number, const QString& from, const QString& to);

    const Settings& m_settings;
    const QString m_programFolder;
    const QString m_currentCacheFile;  // feed.xml in the program's folder
    const QString m_stagingFolder;
    const std::chrono::milliseconds m_roundLimit;
    std::vector<Source> m_sources;
    FeedRefresh m_refresh;
    HostWaits m_hostWaits;
    const QString m_resultsFile;
    // The running worker, its jobs, which of them ended, and its output.
    WorkerProcess m_worker;
    Run m_run = Run::None;
    std::vector<feedworker::Job> m_jobs;
    std::vector<bool> m_jobEnded;
    feedworker::ResultReader m_reader;
    bool m_readerBroken = false;
    QString m_jobAddress;
    DownloadFailure m_jobFailure;  // of the change of source, when it was not asked
    int m_jobSource = 0;
    std::optional<int> m_chosenSource;  // the latest choice not yet carried out
    bool m_refreshWanted = false;       // a refresh fell due while a download ran
    bool m_refreshChanged = false;      // a source of the running round has news
    bool m_refreshAllFresh = true;      // every source of it so far brought a feed
    bool m_started = false;             // the refresh schedule runs
};
