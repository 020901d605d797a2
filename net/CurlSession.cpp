/*
 * Moves a curl transfer along by passing socket and timer events to curl and collecting the
 * result. start() adds the easy handle; curl then asks through onTimer() and onSocket() for what
 * it waits on, and those events come back through act(). After each, collectResult() either queues
 * end() or lets a paused transfer go on through m_resume. m_running stands for the easy handle
 * being in the multi handle, so it guards removal and resuming.
 */
#include "net/CurlSession.h"

#include <QCoreApplication>
#include <QSocketNotifier>

namespace {

void initialiseCurlOnce() {
    // The initialiser of a local static runs once, with the first session, before any handle is
    // made.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(initialised);
}

}  // namespace

CurlSession::CurlSession() {
    initialiseCurlOnce();
    m_multi = curl_multi_init();
    m_easy = curl_easy_init();
    if (!isValid())
        return;
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlSession::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlSession::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    // A paused transfer goes on from a timer, which Qt runs only once the
    // events that were waiting meanwhile (the scroll's among them) had their turn.
    m_resume.setSingleShot(true);
    QObject::connect(&m_resume, &QTimer::timeout, &m_resume, [this] {
        if (m_running)
            curl_easy_pause(m_easy, CURLPAUSE_CONT);
    });
}

CurlSession::~CurlSession() {
    // The easy handle leaves the multi handle before either is freed. The members outlive this
    // body, so watch() can still be called for sockets that curl gives up during the cleanup.
    abort();
    if (m_multi)
        curl_multi_cleanup(m_multi);
    if (m_easy)
        curl_easy_cleanup(m_easy);
}

void CurlSession::start(std::function<void(CURLcode)> ended, std::function<bool()> takePause) {
    m_ended = std::move(ended);
    m_takePause = std::move(takePause);
    m_running = curl_multi_add_handle(m_multi, m_easy) == CURLM_OK;
    if (!m_running) {
        // Queued, so that the caller hears of the failure only after start() has returned. With
        // m_timer as the context, the call is dropped if the session is destroyed first.
        QMetaObject::invokeMethod(
            &m_timer, [this] { end(CURLE_FAILED_INIT); }, Qt::QueuedConnection);
        return;
    }
    // curl asks for its first timeout (at once) through onTimer().
}

void CurlSession::abort() {
    m_resume.stop();
    if (!m_running)
        return;
    curl_multi_remove_handle(m_multi, m_easy);
    m_running = false;
}

void CurlSession::end(CURLcode result) {
    // `ended` may start the next transfer on this session.
    const std::function<void(CURLcode)> ended = std::exchange(m_ended, {});
    // Cleared before the call, because `ended` may set a new one through start(), and clearing it
    // afterwards would wipe that out.
    m_takePause = {};
    if (ended)
        ended(result);
}

int CurlSession::onSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
    static_cast<CurlSession*>(self)->watch(socket, what);
    return 0;
}

int CurlSession::onTimer(CURLM*, long timeoutMs, void* self) {
    QTimer& timer = static_cast<CurlSession*>(self)->m_timer;
    // curl passes -1 to drop its timeout. A timeout of 0 goes through the timer too, as curl must
    // not be called into from its own callback.
    if (timeoutMs < 0)
        timer.stop();
    else
        timer.start(int(std::min(timeoutMs, long(INT_MAX))));
    return 0;
}

void CurlSession::watch(curl_socket_t socket, int what) {
    if (what == CURL_POLL_REMOVE) {
        const auto found = m_watches.find(socket);
        if (found == m_watches.end())
            return;
        found->second.read->setEnabled(false);
        found->second.write->setEnabled(false);
        // One of these notifiers may be the one whose signal led here, so the pair is kept until
        // the next act() instead of being deleted during its own emission.
        m_retired.push_back(std::move(found->second));
        m_watches.erase(found);
        return;
    }
    SocketWatch& socketWatch = m_watches[socket];
    if (!socketWatch.read) {
        socketWatch.read =
            std::make_unique<QSocketNotifier>(qintptr(socket), QSocketNotifier::Read);
        socketWatch.write =
            std::make_unique<QSocketNotifier>(qintptr(socket), QSocketNotifier::Write);
        QObject::connect(socketWatch.read.get(), &QSocketNotifier::activated,
                         socketWatch.read.get(), [this, socket] { act(socket, CURL_CSELECT_IN); });
        QObject::connect(socketWatch.write.get(), &QSocketNotifier::activated,
                         socketWatch.write.get(),
                         [this, socket] { act(socket, CURL_CSELECT_OUT); });
    }
    socketWatch.read->setEnabled(what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    socketWatch.write->setEnabled(what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
}

void CurlSession::act(curl_socket_t socket, int events) {
    // Watches retired earlier no longer emit: they were disabled then.
    m_retired.clear();
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    collectResult();
}

void CurlSession::resumeAfterOtherEvents() {
    // The callback may clear the pause it reports, as BlockReceiver::takePause() does, so it is
    // asked only while a transfer is there to be resumed.
    if (m_running && m_takePause && m_takePause())
        m_resume.start(0);
}

void CurlSession::collectResult() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
        if (message->msg != CURLMSG_DONE || message->easy_handle != m_easy)
            continue;
        // Copied first, as removing the handle makes `message` invalid.
        const CURLcode result = message->data.result;
        m_running = false;
        curl_multi_remove_handle(m_multi, m_easy);
        // Later, from the event loop: the notifier that brought us here is still emitting.
        QMetaObject::invokeMethod(
            &m_timer, [this, result] { end(result); }, Qt::QueuedConnection);
        return;
    }
    resumeAfterOtherEvents();
}
