#include "app/DownloadRound.h"

#include <QUrl>
#include <algorithm>

#include "net/FileDownload.h"

namespace downloadround {

QString serverOf(const QString& address) {
    const QUrl url(address);
    if (url.host().isEmpty())
        return address;
    const QString scheme = url.scheme().toLower();
    const int defaultPort = scheme == u"https" ? 443 : scheme == u"ftp" ? 21 : 80;
    return url.host().toLower() + u':' + QString::number(url.port(defaultPort));
}

bool isLastingMove(const QString& from, const QString& to) {
    if (to.isEmpty() || to == from)
        return false;
    // A source whose feed moved to plain HTTP stays asked over HTTPS: the
    // redirect is still followed, but an attacker on the way would else see,
    // and could change, every later request.
    const auto isSecure = [](const QString& address) {
        return QUrl(address).scheme().compare(u"https", Qt::CaseInsensitive) == 0;
    };
    return isSecure(to) || !isSecure(from);
}

std::optional<std::size_t> nextToStart(const std::vector<QString>& waitingServers,
                                       const std::vector<QString>& busyServers, int running) {
    if (running >= DownloadRound::kMostAtOnce)
        return std::nullopt;
    for (std::size_t i = 0; i < waitingServers.size(); ++i) {
        if (std::find(busyServers.begin(), busyServers.end(), waitingServers[i]) ==
            busyServers.end())
            return i;
    }
    return std::nullopt;
}

}  // namespace downloadround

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
            m_slots.push_back(std::make_unique<Slot>());
            free = m_slots.end() - 1;
            Slot& slot = **free;
            connect(&slot.download, &FileDownload::finished, this,
                    [this, &slot](bool complete) { jobEnded(slot, complete); });
        }
        Slot& slot = **free;
        if (slot.download.start(m_jobs[job].file, m_jobs[job].address, m_options)) {
            slot.job = job;
        } else {
            emit jobFinished(
                job, false,
                {QStringLiteral("not fetched"), QStringLiteral("no http, https or ftp address")});
        }
    }
}

void DownloadRound::jobEnded(Slot& slot, bool complete) {
    const std::size_t job = *std::exchange(slot.job, std::nullopt);
    if (complete && !slot.download.permanentAddress().isEmpty())
        emit jobMovedPermanently(job, slot.download.permanentAddress());
    emit jobFinished(job, complete, slot.download.failure());
    startMore();
    endIfDone();
}

void DownloadRound::endIfDone() {
    if (!m_running || !m_waiting.empty())
        return;
    if (std::any_of(m_slots.begin(), m_slots.end(), [](const auto& slot) { return slot->job; }))
        return;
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
    m_slots.clear();
    unfinished.insert(unfinished.end(), m_waiting.begin(), m_waiting.end());
    m_waiting.clear();
    std::sort(unfinished.begin(), unfinished.end());
    const DownloadFailure failure{
        QStringLiteral("timed out"),
        QStringLiteral("not done within the round's %1 seconds")
            .arg(std::chrono::duration_cast<std::chrono::seconds>(m_limit).count())};
    for (std::size_t job : unfinished)
        emit jobFinished(job, false, failure);
    endIfDone();
}
