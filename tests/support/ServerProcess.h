#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A test peer run as a Python program from tests/support; it prints the port
// it listens on (127.0.0.1) as its first line. What it says on its error
// channel goes to the test's, and it is killed when this goes.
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

private:
    QProcess m_process;
    int m_port = 0;
};
