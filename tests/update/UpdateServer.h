#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// tests/support/update_server.py on 127.0.0.1: serves the files put into it
// under /Feedlark/ and logs the requests.
class UpdateServer {
public:
    UpdateServer();
    ~UpdateServer();

    QString folderUrl() const;  // "http://127.0.0.1:<port>/Feedlark/"
    void publish(const QString& name, const QByteArray& content) const;
    // The paths asked for so far, e.g. "/Feedlark/ver.dat".
    QStringList requests() const;

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
};
