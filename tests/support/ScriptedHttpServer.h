#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

#include "tests/support/ServerProcess.h"

// The certificate and key an HTTPS server presents, as PEM files.
struct ServerIdentity {
    QString certificate;
    QString key;
};

// One line of the scripted HTTP server's request log.
struct LoggedRequest {
    QString method;
    QString path;
    QString agent;
    int clientPort = 0;
    // Request headers a polite client sends.
    QString ifNoneMatch;
    QString ifModifiedSince;
    QString acceptEncoding;
};

// tests/support/scripted_http_server.py on 127.0.0.1, over HTTPS when given
// an identity: answers its scripted paths (/body/N, /status/CODE, /stall...)
// and serves the files a test puts into its root folder.
class ScriptedHttpServer {
public:
    explicit ScriptedHttpServer(const ServerIdentity& identity = {});

    bool isListening() const { return m_process.isListening(); }
    int port() const { return m_process.port(); }
    // http(s)://127.0.0.1:port + path
    QString url(const QString& path) const { return m_process.url(m_scheme, path); }
    // Puts a file at `path` below the root folder, e.g. "Feedlark/ver.dat".
    void put(const QString& path, const QByteArray& content) const;
    // The requests whose path contains `marker`, in the order they came.
    std::vector<LoggedRequest> requests(const QString& marker = QString()) const;
    // The paths of all requests so far, in order.
    QStringList requestedPaths() const;

private:
    QTemporaryDir m_folder;
    QString m_scheme;
    ServerProcess m_process;
};

// The bytes every scripted body is cut from: byte i is i % 251.
QByteArray patternBytes(qsizetype size);
