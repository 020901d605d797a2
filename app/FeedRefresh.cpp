#include "app/FeedRefresh.h"

#include <QRandomGenerator>

#include "app/NetworkWatch.h"
#include "app/RefreshPlan.h"
#include "settings/RefreshInterval.h"
#include "settings/Settings.h"

namespace {

// The end-to-end tests set the interval in seconds through the environment,
// so that no test value can end up in a user's settings file.
std::optional<std::string_view> testSeconds() {
    static const QByteArray value = qgetenv("FEEDLARK_TEST_REFRESH_SECONDS");
    if (value.isNull())
        return std::nullopt;
    return std::string_view(value.constData(), std::size_t(value.size()));
}

}  // namespace

FeedRefresh::FeedRefresh(const Settings& settings, QObject* parent)
    : QObject(parent), m_settings(settings) {
    m_schedule.setSingleShot(true);
    connect(&m_schedule, &QTimer::timeout, this, &FeedRefresh::due);
    networkwatch::onReconnect(this, [this] { networkReconnected(); });
}

void FeedRefresh::start(bool fetched) {
    if (fetched)
        m_lastFetched = std::chrono::system_clock::now();
    scheduleNext();
}

void FeedRefresh::fetched() {
    m_lastFetched = std::chrono::system_clock::now();
    scheduleNext();
}

void FeedRefresh::tryAgainLater() {
    scheduleNext();
}

// The setting is read for every interval, so a change applies from the next one.
void FeedRefresh::scheduleNext() {
    m_interval =
        refreshinterval::withTestOverride(m_settings.read(keys::RefreshMinutes), testSeconds());
    if (m_interval.count() > 0)
        m_schedule.start(refreshplan::nextWait(
            m_interval, [] { return QRandomGenerator::global()->generateDouble(); }));
    else
        m_schedule.stop();
}

void FeedRefresh::networkReconnected() {
    if (refreshplan::dueOnReconnect(m_interval, std::chrono::system_clock::now(), m_lastFetched))
        emit due();
}
