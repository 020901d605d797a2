#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <vector>

// A test peer run as a Python program from tests/servers; it prints the port
// it listens on (127.0.0.1) as its first line. Killed when this goes.
class ServerProcess {
public:
    ServerProcess(const QString& script, const QStringList& arguments);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool isListening() const { return m_port > 0; }
    int port() const { return m_port; }
    // scheme://127.0.0.1:port + path
    QString url(const QString& scheme, const QString& path) const;
    // What the server said on its error channel, for a failure message.
    QString errors();

private:
    QProcess m_process;
    int m_port = 0;
};

// One line of the scripted HTTP server's request log.
struct LoggedRequest {
    QString method;
    QString path;
    QString agent;
    int clientPort = 0;
};

// The requests in the log whose path contains `marker`, in order.
std::vector<LoggedRequest> loggedRequests(const QString& logFile, const QString& marker);

// The bytes every body of the scripted HTTP server is cut from: byte i is i % 251.
QByteArray patternBytes(qsizetype size);
