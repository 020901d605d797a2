/*
 * Acts out the fault named in the environment, which is read afresh at each call. The feeds mode
 * calls the probe once confined, before its event loop exists, and the other entry after the first
 * download. A value that neither knows changes nothing.
 */
#include "worker/WorkerFaults.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace workerfaults {
namespace {

QByteArray fault() {
    return qgetenv("FEEDLARK_WORKER_FAULT");
}

// Whether a stream connection to the unix socket `name` (abstract when it
// starts with a zero byte) is made.
bool connects(const QByteArray& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A name that would fill sun_path is refused too, so a path keeps a zero byte after it.
    if (name.isEmpty() || std::size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    // The length ends with the name: in an abstract name trailing zeros count, so the whole
    // struct's size would name another socket.
    const bool connected =
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address),
                  socklen_t(offsetof(sockaddr_un, sun_path) + std::size_t(name.size()))) == 0;
    ::close(socket);
    return connected;
}

}  // namespace

void afterFirstDownload() {
    const QByteArray asked = fault();
    if (asked == "crash") {
        std::abort();
    } else if (asked == "hang") {
        for (;;)
            pause();
    } else if (asked == "garbage") {
        constexpr char kGarbage[] = "garbage where a result belongs\n";
        std::fwrite(kGarbage, 1, sizeof kGarbage - 1, stdout);
        std::fflush(stdout);
        std::exit(0);
    }
}

std::optional<int> probe(const QString& stagingFolder) {
    const QByteArray asked = fault();
    if (!asked.startsWith("probe:"))
        return std::nullopt;
    const QByteArray socket = asked.mid(6);
    int succeeded = 0;
    QFile settings(stagingFolder + QStringLiteral("/../settings.dat"));
    if (settings.open(QIODevice::ReadOnly))
        succeeded |= 1;
    if (connects(socket))
        succeeded |= 2;
    if (connects('\0' + socket))
        succeeded |= 4;
    if (qEnvironmentVariableIsSet("DISPLAY"))
        succeeded |= 8;
    // Even 0 is a value, so the caller ends here without starting the round. Settings opened and
    // DISPLAY set give 1 | 8 = 9.
    return succeeded;
}

}  // namespace workerfaults
