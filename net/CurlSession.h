#pragma once

#include <curl/curl.h>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;

// One curl handle on a multi handle of its own, driven by Qt's event loop:
// socket notifiers watch curl's sockets and a timer keeps its timeouts, so a
// transfer moves on whenever events are processed, in nested event loops too,
// and the program stays live because its event loop runs.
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

    // Runs a transfer with the options set on handle() to its end, and
    // returns how it ended. Meanwhile the application's events are processed,
    // and with them the transfer. After each round of events, `takePause`
    // tells whether the write callback paused the transfer to let the other
    // events have their turn; it then goes on.
    CURLcode run(const std::function<bool()>& takePause = {});

private:
    // Ends a running transfer at once.
    void abort();
    struct SocketWatch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
    static int onTimer(CURLM* multi, long timeoutMs, void* self);
    void watch(curl_socket_t socket, int what);
    void act(curl_socket_t socket, int events);
    void collectResult();

    CURLM* m_multi = nullptr;
    CURL* m_easy = nullptr;
    QTimer m_timer;
    std::map<curl_socket_t, SocketWatch> m_watches;
    // Watches that curl gave up while one of their notifiers may still be
    // emitting; dropped once control is back in run().
    std::vector<SocketWatch> m_retired;
    bool m_running = false;
    CURLcode m_result = CURLE_OK;
};
