/*
 * Runs a list of downloads side by side, keeping the jobs that wait in m_waiting and the running
 * ones in slots. start() queues the first pass; after that the end of a transfer calls jobEnded(),
 * which frees its slot and has startMore() fill the free places again. Which waiting job may go is
 * decided by downloadround::nextToStart(), from the servers waiting, the servers busy and the
 * number running. One timer cuts the round short through limitReached(), and endIfDone() alone
 * tells finished().
 */
#include "app/DownloadRound.h"

#include <algorithm>

#include "net/FileDownload.h"

// A place for one download at a time; its session, and so its connection,
// serves the next job there.
struct DownloadRound::Slot {
    FileDownload download;
    std::optional<std::size_t> job;
};

DownloadRound::DownloadRound(std::chrono::milliseconds limit, QObject* parent)
    : QObject(parent), m_limit(limit) {
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &DownloadRound::limitReached);
}

DownloadRound::~DownloadRound() = default;

void DownloadRound::start(std::vector<Job> jobs, const DownloadOptions& options) {
    m_jobs = std::move(jobs);
    m_options = options;
    m_servers.clear();
    m_waiting.clear();
    for (std::size_t i = 0; i < m_jobs.size(); ++i) {
        m_servers.push_back(downloadround::serverOf(m_jobs[i].address));
        m_waiting.push_back(i);
    }
    m_running = true;
    m_deadline.start(m_limit);
    // From the event loop, as every end is told: never from within start().
    QMetaObject::invokeMethod(
        this,
        [this] {
            startMore();
            // With an empty list, or when no job gets as far as a transfer, no jobEnded() will
            // come to close the round, so it is closed here.
            endIfDone();
        },
        Qt::QueuedConnection);
}

void DownloadRound::startMore() {
    for (;;) {
        std::vector<QString> waitingServers, busyServers;
        for (std::size_t job : m_waiting)
            waitingServers.push_back(m_servers[job]);
        int running = 0;
        for (const auto& slot : m_slots) {
            if (slot->job) {
                busyServers.push_back(m_servers[*slot->job]);
                ++running;
            }
        }
        const std::optional<std::size_t> next =
            downloadround::nextToStart(waitingServers, busyServers, running);
        if (!next)
            return;
        // *next counts within m_waiting, not within m_jobs: with m_waiting {2, 5, 7} and next 1,
        // job 5 starts and {2, 7} stay.
        const std::size_t job = m_waiting[*next];
        m_waiting.erase(m_waiting.begin() + std::ptrdiff_t(*next));
        if (m_hold) {
            if (std::optional<DownloadFailure> held = m_hold(m_servers[job])) {
                emit jobFinished(job, false, *held);
                continue;
            }
        }

        auto free = std::find_if(m_slots.begin(), m_slots.end(),
                                 [](const auto& slot) { return !slot->job; });
        if (free == m_slots.end()) {
            // Held by pointer because the lambda below keeps a reference to the slot, which must
            // stay good when the vector grows.
            m_slots.push_back(std::make_unique<Slot>());
            free = m_slots.end() - 1;
            Slot& slot = **free;
            connect(&slot.download, &FileDownload::finished, this,
                    [this, &slot](bool complete) { jobEnded(slot, complete); });
        }
        Slot& slot = **free;
        DownloadOptions options = m_options;
        options.staging = m_jobs[job].staging;
        if (slot.download.start(m_jobs[job].file, m_jobs[job].address, options)) {
            // Set only once the download was accepted; jobEnded() reads it unchecked. A refused
            // address leaves the slot free for the next turn of the loop.
            slot.job = job;
        } else {
            emit jobFinished(
                job, false,
                {QStringLiteral("not fetched"), QStringLiteral("no http, https or ftp address")});
        }
    }
}

void DownloadRound::jobEnded(Slot& slot, bool complete) {
    // Emptied first, so that startMore() below finds this slot free and no longer counts its
    // server as busy.
    const std::size_t job = *std::exchange(slot.job, std::nullopt);
    if (complete && !slot.download.permanentAddress().isEmpty())
        emit jobMovedPermanently(job, slot.download.permanentAddress());
    // The failure is read before startMore(), which may put the next job into this same download.
    emit jobFinished(job, complete, slot.download.failure());
    startMore();
    endIfDone();
}

void DownloadRound::endIfDone() {
    if (!m_running || !m_waiting.empty())
        return;
    if (std::any_of(m_slots.begin(), m_slots.end(), [](const auto& slot) { return slot->job; }))
        return;
    // Cleared before the signal, so that a handler sees isRunning() false and a later call does
    // not tell finished() again.
    m_running = false;
    m_deadline.stop();
    emit finished();
}

void DownloadRound::limitReached() {
    // The transfers still running end here; a download that is dropped
    // leaves its file as it was.
    std::vector<std::size_t> unfinished;
    for (auto& slot : m_slots) {
        if (slot->job)
            unfinished.push_back(*slot->job);
    }
    // The slots take their job numbers with them, so those were collected above.
    m_slots.clear();
    unfinished.insert(unfinished.end(), m_waiting.begin(), m_waiting.end());
    m_waiting.clear();
    // Back into the order of the list: running 4 and 1 with waiting 3 are told as 1, 3, 4.
    std::sort(unfinished.begin(), unfinished.end());
    const DownloadFailure failure{
        QStringLiteral("timed out"),
        QStringLiteral("not done within the round's %1 seconds")
            .arg(std::chrono::duration_cast<std::chrono::seconds>(m_limit).count())};
    for (std::size_t job : unfinished)
        emit jobFinished(job, false, failure);
    endIfDone();
}
