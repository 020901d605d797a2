/*
 * Runs a Python server as a child process for as long as the object lives. The constructor blocks
 * until the child has written its port number; folderUrl builds on that number. After that the two
 * sides share only the temporary folder: publish writes into files/, and requests reads
 * requests.log back.
 */
#include "tests/update/UpdateServer.h"

#include <QDir>
#include <QFile>
#include <QThread>

UpdateServer::UpdateServer() {
    QDir().mkpath(m_folder.filePath(QStringLiteral("files")));
    const QString portFile = m_folder.filePath(QStringLiteral("port"));
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start(QStringLiteral("python3"),
                    {QStringLiteral(FEEDLARK_SOURCE_DIR "/tests/support/update_server.py"),
                     QStringLiteral("--folder"), m_folder.filePath(QStringLiteral("files")),
                     QStringLiteral("--log"), m_folder.filePath(QStringLiteral("requests.log")),
                     QStringLiteral("--port-file"), portFile});
    // Tries up to 200 times, 25 ms apart while the file cannot be opened, so for about 5 seconds.
    // Port 0 means not known yet, which is also what toInt gives for an empty file.
    for (int i = 0; i < 200 && m_port == 0; ++i) {
        QFile file(portFile);
        if (file.open(QIODevice::ReadOnly))
            m_port = file.readAll().toInt();
        else
            QThread::msleep(25);
    }
    if (m_port == 0)
        qFatal("the update server did not start");
}

UpdateServer::~UpdateServer() {
    m_process.kill();
    // Waits so that the child has stopped using m_folder before that folder is deleted.
    m_process.waitForFinished();
}

QString UpdateServer::folderUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/Feedlark/").arg(m_port);
}

void UpdateServer::publish(const QString& name, const QByteArray& content) const {
    QFile out(m_folder.filePath(QStringLiteral("files/") + name));
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
        qFatal("cannot publish %s", qPrintable(name));
}

QStringList UpdateServer::requests() const {
    QFile log(m_folder.filePath(QStringLiteral("requests.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList paths;
    for (const QByteArray& line : log.readAll().split('\n')) {
        // "GET /Feedlark/ver.dat" gives "/Feedlark/ver.dat"; the empty piece after the last line
        // break is skipped.
        if (line.startsWith("GET "))
            paths << QString::fromLatin1(line.mid(4));
    }
    paths.removeDuplicates();  // a download asks twice: for the length, then for the body
    return paths;
}
