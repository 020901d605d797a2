/*
 * Runs a Python HTTP server as a child process for the object's lifetime. The two share a
 * temporary folder: put() writes feeds under root and requests() reads back the log. The
 * constructor waits for the server to print its port, which url() needs.
 */
#include "tests/options/FeedServer.h"

#include <QDir>
#include <QFile>

FeedServer::FeedServer() {
    QDir().mkpath(m_folder.filePath(QStringLiteral("root")));
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("python3"),
                    {QStringLiteral(FEEDLARK_SOURCE_DIR "/tests/options/feed_server.py"),
                     QStringLiteral("--root"), m_folder.filePath(QStringLiteral("root")),
                     QStringLiteral("--log"), m_folder.filePath(QStringLiteral("requests.log"))});
    // Ten seconds without output, or a line that is no number, leave the port at 0, and
    // isListening() stays false.
    if (m_process.waitForReadyRead(10000))
        m_port = m_process.readLine().trimmed().toInt();
}

FeedServer::~FeedServer() {
    m_process.kill();
    m_process.waitForFinished(5000);
}

void FeedServer::put(const QString& name, const QByteArray& feed) const {
    QFile out(m_folder.filePath(QStringLiteral("root/") + name));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(out.fileName()));
    out.write(feed);
}

QString FeedServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

QStringList FeedServer::requests() const {
    QFile log(m_folder.filePath(QStringLiteral("requests.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
