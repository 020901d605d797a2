/*
 * Runs a Python server script as a child process for the tests, and supplies the request log and
 * byte pattern they compare against. The constructor blocks until the script prints its port as
 * the first line of standard output, and the addresses are then built from that port. The
 * destructor kills the child, so a server lives just as long as its object.
 */
#include "tests/feed/ServerProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Debian's own interpreter carries the Debian packages the servers use
// (python3-pyftpdlib); another python3 on the PATH may not.
QString serverPython() {
    const QString system = QStringLiteral("/usr/bin/python3");
    return QFileInfo(system).isExecutable() ? system : QStringLiteral("python3");
}

}  // namespace

ServerProcess::ServerProcess(const QString& script, const QStringList& arguments) {
    // The tests talk to their own servers directly, whatever proxy the machine sets.
    qputenv("no_proxy", "127.0.0.1");
    m_process.start(
        serverPython(),
        QStringList{QStringLiteral(FEEDLARK_SOURCE_DIR "/tests/servers/") + script} + arguments);
    if (!m_process.waitForStarted(10000))
        return;
    // Output can arrive in pieces, so this waits for a whole line. If the script exits without
    // printing one, the loop ends and the port becomes 0.
    while (!m_process.canReadLine() && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(10000);
    m_port = m_process.readLine().trimmed().toInt();
}

ServerProcess::~ServerProcess() {
    m_process.kill();
    // Waiting lets the killed child be collected before the QProcess itself is destroyed.
    m_process.waitForFinished(5000);
}

QString ServerProcess::url(const QString& scheme, const QString& path) const {
    // The path goes in last, so an escape in it such as %20 is not taken for a placeholder.
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(m_port).arg(path);
}

QString ServerProcess::errors() {
    return QString::fromLocal8Bit(m_process.readAllStandardError());
}

std::vector<LoggedRequest> loggedRequests(const QString& logFile, const QString& marker) {
    std::vector<LoggedRequest> requests;
    QFile log(logFile);
    if (!log.open(QIODevice::ReadOnly))
        return requests;
    while (!log.atEnd()) {
        // A line that is not a JSON object gives an empty path, which no non-empty marker matches.
        const QJsonObject entry = QJsonDocument::fromJson(log.readLine()).object();
        const QString path = entry.value(QStringLiteral("path")).toString();
        if (path.contains(marker))
            requests.push_back({entry.value(QStringLiteral("method")).toString(), path,
                                entry.value(QStringLiteral("agent")).toString(),
                                entry.value(QStringLiteral("port")).toInt()});
    }
    return requests;
}

QByteArray patternBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    // The pattern repeats every 251 bytes, out of step with power-of-two blocks: offsets 0 and 256
    // hold 0 and 5, so a misplaced block shows.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}
