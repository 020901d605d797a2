#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/RoundRules.h"
#include "net/DownloadOptions.h"

class FileDownload;

// One round of downloads, each of an address into a file: several at a time
// but never two from one server, and never longer than a limit, whatever the
// servers do. A download still running when the limit runs out ends there,
// its file as it was, and so does one that had not begun.
class DownloadRound : public QObject {
    Q_OBJECT
public:
    struct Job {
        QString address;
        QString file;
        // Where its complete body goes instead of `file`; see DownloadOptions.
        std::optional<DownloadOptions::Staging> staging = std::nullopt;
    };
    static constexpr int kMostAtOnce = downloadround::kMostAtOnce;
    static constexpr std::chrono::minutes kLimit = downloadround::kRoundLimit;

    explicit DownloadRound(std::chrono::milliseconds limit = kLimit, QObject* parent = nullptr);
    ~DownloadRound() override;

    // Asked before each job starts, with the job's server: why it must not be
    // asked now, or nothing. A job held so ends at once with that failure.
    using Hold = std::function<std::optional<DownloadFailure>(const QString& server)>;
    void setHold(Hold hold) { m_hold = std::move(hold); }

    // Starts the jobs in their order, as servers and places come free.
    void start(std::vector<Job> jobs, const DownloadOptions& options);
    bool isRunning() const { return m_running; }

signals:
    // Job `index` (its place in the list given to start()) ended.
    void jobFinished(std::size_t index, bool complete, const DownloadFailure& failure);
    // Job `index` was led to `address` by permanent redirects alone (301,
    // 308); told just before its jobFinished(), only for a complete download.
    void jobMovedPermanently(std::size_t index, const QString& address);
    // Every job ended; after the last jobFinished().
    void finished();

private:
    struct Slot;
    void startMore();
    void jobEnded(Slot& slot, bool complete);
    void limitReached();
    void endIfDone();

    std::chrono::milliseconds m_limit;
    QTimer m_deadline;
    std::vector<Job> m_jobs;
    std::vector<QString> m_servers;  // of each job
    std::size_t m_nextWaiting = 0;   // jobs before it have begun, or ended
    std::vector<std::size_t> m_waiting;
    std::vector<std::unique_ptr<Slot>> m_slots;
    DownloadOptions m_options;
    Hold m_hold;
    bool m_running = false;
};
