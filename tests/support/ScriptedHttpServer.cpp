/*
 * Gives the test server a root folder to serve and a request log, both inside one temporary
 * folder. put() drops content under the root, and requests() parses the log, one JSON object a
 * line, afresh on each call. The folder is declared before the process, so it exists when the
 * server's arguments are built and is removed only after the server is killed.
 */
#include "tests/support/ScriptedHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString rootOf(const QTemporaryDir& folder) {
    return folder.filePath(QStringLiteral("root"));
}

QString logOf(const QTemporaryDir& folder) {
    return folder.filePath(QStringLiteral("requests.log"));
}

QStringList serverArguments(const QTemporaryDir& folder, const ServerIdentity& identity) {
    QDir().mkpath(rootOf(folder));
    QStringList arguments{QStringLiteral("--root"), rootOf(folder), QStringLiteral("--log"),
                          logOf(folder)};
    // The constructor makes the same test to choose the scheme, so the two must change together.
    if (!identity.certificate.isEmpty())
        arguments << QStringLiteral("--cert") << identity.certificate << QStringLiteral("--key")
                  << identity.key;
    return arguments;
}

}  // namespace

ScriptedHttpServer::ScriptedHttpServer(const ServerIdentity& identity)
    : m_scheme(identity.certificate.isEmpty() ? QStringLiteral("http") : QStringLiteral("https")),
      m_process(QStringLiteral("scripted_http_server.py"), serverArguments(m_folder, identity)) {}

void ScriptedHttpServer::put(const QString& path, const QByteArray& content) const {
    QFile out(rootOf(m_folder) + QLatin1Char('/') + path);
    // Opening a file creates no folders, so "Feedlark/ver.dat" needs root/Feedlark made first.
    QDir().mkpath(QFileInfo(out).path());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(out.fileName()));
}

std::vector<LoggedRequest> ScriptedHttpServer::requests(const QString& marker) const {
    std::vector<LoggedRequest> requests;
    QFile log(logOf(m_folder));
    // A log that cannot be opened counts as no requests, not as an error.
    if (!log.open(QIODevice::ReadOnly))
        return requests;
    while (!log.atEnd()) {
        const QJsonObject entry = QJsonDocument::fromJson(log.readLine()).object();
        const QString path = entry.value(QStringLiteral("path")).toString();
        // Every path contains the empty string, so the default marker selects all requests.
        if (path.contains(marker))
            requests.push_back({entry.value(QStringLiteral("method")).toString(), path,
                                entry.value(QStringLiteral("agent")).toString(),
                                entry.value(QStringLiteral("port")).toInt(),
                                entry.value(QStringLiteral("if_none_match")).toString(),
                                entry.value(QStringLiteral("if_modified_since")).toString(),
                                entry.value(QStringLiteral("accept_encoding")).toString()});
    }
    return requests;
}

QStringList ScriptedHttpServer::requestedPaths() const {
    QStringList paths;
    for (const LoggedRequest& request : requests())
        paths << request.path;
    return paths;
}

QByteArray patternBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    // 251 is prime, so the pattern never lines up with power-of-two blocks: byte 256 is 5, not 0,
    // and a lost or repeated block shows.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}
