#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

#include "app/FeedRefresh.h"
#include "feed/FeedFile.h"
#include "net/FileDownload.h"

class Settings;

// The life of the feed that the strip shows: the current news source, its
// cached copy (feed.xml), its downloads at the start, on a change of source
// and on the refresh schedule, one at a time. It tells when a feed is ready
// to be shown, and how it comes in.
class NewsFeed : public QObject {
    Q_OBJECT
public:
    // What is known of the feed to show.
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
    // How a ready feed comes onto the strip.
    enum class Arrival {
        AtOnce,        // in place of the running chain
        WithLabelZero  // when the "Updated at" label next comes in from the right
    };

    NewsFeed(const Settings& settings, const QString& feedFile, QObject* parent = nullptr);

    // The start: the cached feed is ready at once; the current source is
    // downloaded, and comes in with label 0 when that succeeds.
    void start();
    // Switches to news source `number`: its feed is downloaded and comes in
    // at once, and it becomes the current source. A choice made while a
    // download runs is carried out after it; of several such choices the
    // latest wins.
    void choose(int number);

    const Text& text() const { return m_text; }
    // Sets the feed to show; ready() is not emitted.
    void setText(Text text) { m_text = std::move(text); }
    // The address of the current news source.
    QString currentSourceUrl() const;
    bool isDownloading() const { return m_download.isRunning(); }
    const FeedRefresh& refresh() const { return m_refresh; }

signals:
    void ready(NewsFeed::Arrival arrival);

private:
    enum class Job { None, Refresh, Switch };
    void startNextDownload();
    void startDownload(Job job, const QString& address);
    void downloadFinished(bool complete);
    void refreshDue();
    // What feed.xml holds now, said to come from `address`.
    Text cachedFeed(const QUrl& address, const QString& failure) const;
    void reportFailure(const QString& address);

    const Settings& m_settings;
    const QString m_feedFile;
    Text m_text;
    FileDownload m_download;
    FeedRefresh m_refresh;
    Job m_job = Job::None;
    QString m_jobAddress;
    int m_jobSource = 0;
    std::optional<int> m_chosenSource;  // the latest choice not yet carried out
    bool m_refreshWanted = false;       // a refresh fell due while a download ran
    bool m_started = false;             // the refresh schedule runs
};
