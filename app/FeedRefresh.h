#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

class Settings;

// Downloads the current source again every [Load] "refresh" minutes while the
// ticker runs, and after the network comes back when the last good download
// is older than that. A refresh waits while another download runs; a switch
// of source counts as a fresh download and starts the interval again.
class FeedRefresh : public QObject {
    Q_OBJECT
public:
    struct Actions {
        // A switch of source is chosen and waits: it brings fresh headlines itself.
        std::function<bool()> switchPending;
        std::function<bool()> refresh;  // true when the source was downloaded
    };

    FeedRefresh(const Settings& settings, Actions actions, QObject* parent = nullptr);

    // Begins the schedule; `fetched` tells whether the start-up download succeeded.
    void start(bool fetched);
    // The current source was just downloaded by other means: the interval starts again.
    void restart();

    // The interval in force; zero when the ticker does not refresh.
    std::chrono::milliseconds interval() const { return m_interval; }

private:
    void scheduleNext();
    void due();
    void networkReconnected();

    const Settings& m_settings;
    Actions m_actions;
    QTimer m_schedule;
    QMetaObject::Connection m_waitForDownload;
    std::chrono::milliseconds m_interval{0};
    // Wall-clock time, which runs on while the machine sleeps.
    std::optional<std::chrono::system_clock::time_point> m_lastFetched;
    bool m_refreshing = false;
};
