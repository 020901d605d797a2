#pragma once

#include <curl/curl.h>
#include <QTimer>
#include <QtGlobal>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;

// One curl handle on a multi handle of its own, driven by Qt's event loop:
// socket notifiers watch curl's sockets and a timer keeps its timeouts, so a
// transfer moves on whenever events are processed, and the program stays
// live because its event loop runs.
// Transfers run one after the other on the same handle reuse its connection
// where the server allows it.
class CurlSession {
public:
    CurlSession();
    ~CurlSession();
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    bool isValid() const { return m_multi && m_easy; }
    CURL* handle() const { return m_easy; }

    // Starts a transfer with the options set on handle(); `ended` is called
    // with how it ended, from the event loop (never from within start()).
    // After each piece of work on the transfer, `takePause` tells whether the
    // write callback paused the transfer to let the program's other events
    // have their turn; it goes on once they had it.
    void start(std::function<void(CURLcode)> ended, std::function<bool()> takePause = {});
    bool isRunning() const { return m_running; }
    // Ends a running transfer at once, without calling `ended`.
    void abort();

private:
    struct SocketWatch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
    static int onTimer(CURLM* multi, long timeoutMs, void* self);
    void watch(curl_socket_t socket, int what);
    void act(curl_socket_t socket, int events);
    void collectResult();
    void resumeAfterOtherEvents();
    void end(CURLcode result);

    CURLM* m_multi = nullptr;
    CURL* m_easy = nullptr;
    QTimer m_timer;
    std::map<curl_socket_t, SocketWatch> m_watches;
    // Watches that curl gave up while one of their notifiers may still be
    // emitting; dropped once control is back in run().
    std::vector<SocketWatch> m_retired;
    QTimer m_resume;
    std::function<void(CURLcode)> m_ended;
    std::function<bool()> m_takePause;
    bool m_running = false;
};
