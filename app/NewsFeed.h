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

#include "app/DownloadRound.h"
#include "app/FeedRefresh.h"
#include "app/HostWaits.h"
#include "feed/FeedFile.h"
#include "net/FileDownload.h"

class Settings;

// The life of the feeds that the strip shows: the sources shown (by default
// the current news source alone), their cached copies (the current source's
// is feed.xml), their downloads at the start, on a change of source and on
// the refresh schedule. The sources shown are downloaded in rounds, several
// at a time and within a time limit. It tells when the feeds are ready to be
// shown, and how they come in.
class NewsFeed : public QObject {
    Q_OBJECT
public:
    // What is known of the feed of one source.
    struct Text {
        QByteArray bytes;
        feedfile::Contents::State state = feedfile::Contents::State::Unreadable;
        // Where the bytes came from, which relative links resolve against;
        // empty when unknown.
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
             std::chrono::milliseconds roundLimit = DownloadRound::kLimit);

    // The start: the cached feeds are ready at once; the sources are
    // downloaded in a round, and what they brought comes in with label 0
    // once the round is done.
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
    bool isDownloading() const { return m_download.isRunning() || m_round.isRunning(); }
    const FeedRefresh& refresh() const { return m_refresh; }

signals:
    void ready(NewsFeed::Arrival arrival);

private:
    void startNextDownload();
    // The change of source's download ended; `movedTo`: where its permanent
    // redirects led.
    void downloadFinished(bool complete, const QString& movedTo = QString());
    void switchFinished(bool complete);
    void startRound();
    void roundJobFinished(std::size_t index, bool complete, const DownloadFailure& failure);
    void roundFinished();
    void refreshDue();
    // What `file` holds now, said to come from `address`.
    Text cachedFeed(const QString& file, const QUrl& address, const QString& failure) const;
    static void reportFailure(const QString& address, const DownloadFailure& failure);
    // Why the server of `address` is not to be asked now; nothing when it may be.
    std::optional<DownloadFailure> heldFailure(const QString& server) const;
    // Keeps what the answer of a download from `address` says of waiting for
    // its server; returns the failure as shown, with until when it waits.
    DownloadFailure noteAnswer(const QString& address, bool complete, DownloadFailure failure);
    // Keeps how the download of `source` ended among the last results;
    // `movedTo`: where its permanent redirects led. A source led to the same
    // new address twice in a row, with a feed there, is asked there from now
    // on: its stored address changes, and its address here with it.
    void keepResult(Source& source, bool complete, const DownloadFailure& failure,
                    const QString& movedTo);
    // Stores `to` as the address of source `number` in place of `from`,
    // unless the settings file holds another address for it by now.
    bool storeMovedAddress(int number, const QString& from, const QString& to);

    const Settings& m_settings;
    const QString m_programFolder;
    const QString m_currentCacheFile;  // feed.xml in the program's folder
    std::vector<Source> m_sources;
    FileDownload m_download;  // of a change of source
    DownloadRound m_round;    // of the sources shown
    FeedRefresh m_refresh;
    HostWaits m_hostWaits;
    const QString m_resultsFile;
    // Where permanent redirects led each job of the running round.
    std::map<std::size_t, QString> m_roundMoves;
    QString m_jobAddress;
    DownloadFailure m_jobFailure;  // of the change of source
    int m_jobSource = 0;
    std::optional<int> m_chosenSource;  // the latest choice not yet carried out
    bool m_refreshWanted = false;       // a refresh fell due while a download ran
    bool m_refreshChanged = false;      // a source of the running round has news
    bool m_refreshAllFresh = true;      // every source of it so far brought a feed
    bool m_started = false;             // the refresh schedule runs
};
