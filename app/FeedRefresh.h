#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <optional>

class Settings;

// When the current source is due to be downloaded again: every [Load]
// "refresh" minutes while the ticker runs, spread by up to a tenth of that at
// random, and after the network comes back when the last good download is
// older than that. The owner downloads and tells how it went.
class FeedRefresh : public QObject {
    Q_OBJECT
public:
    explicit FeedRefresh(const Settings& settings, QObject* parent = nullptr);

    // Begins the schedule once the start's own download ended; `fetched`
    // tells whether it brought the source. No round comes before an interval.
    void start(bool fetched);
    // The current source was just downloaded, by a refresh or by other
    // means: the interval starts again.
    void fetched();
    // A refresh failed, or gave way to a download that brings fresh headlines
    // itself: the next comes one interval later.
    void tryAgainLater();

    // The interval in force; zero when the ticker does not refresh.
    std::chrono::milliseconds interval() const { return m_interval; }

signals:
    void due();

private:
    void scheduleNext();
    void networkReconnected();

    const Settings& m_settings;
    QTimer m_schedule;
    std::chrono::milliseconds m_interval{0};
    // Wall-clock time, which runs on while the machine sleeps.
    std::optional<std::chrono::system_clock::time_point> m_lastFetched;
};
