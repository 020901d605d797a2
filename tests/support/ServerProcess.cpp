#include "tests/support/ServerProcess.h"

#include <QDeadlineTimer>
#include <QFileInfo>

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
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(
        serverPython(),
        QStringList{QStringLiteral(FEEDLARK_SOURCE_DIR "/tests/support/") + script} + arguments);
    if (!m_process.waitForStarted(10000))
        return;
    const QDeadlineTimer deadline(10000);
    while (!m_process.canReadLine() && m_process.state() == QProcess::Running &&
           !deadline.hasExpired())
        m_process.waitForReadyRead(int(deadline.remainingTime()));
    m_port = m_process.readLine().trimmed().toInt();
}

ServerProcess::~ServerProcess() {
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString ServerProcess::url(const QString& scheme, const QString& path) const {
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(m_port).arg(path);
}
