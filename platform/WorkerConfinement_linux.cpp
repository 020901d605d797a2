#include <dirent.h>
#include <sys/prctl.h>

#include <cerrno>
#include <cstring>

#include "platform/Landlock_linux.h"
#include "platform/SyscallFilter_linux.h"
#include "platform/WorkerConfinement.h"

namespace workerconfinement {
namespace {

// The threads of this process, from /proc; 0 where it cannot be read.
int threadCount() {
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return 0;
    int count = 0;
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    ::closedir(tasks);
    return count;
}

}  // namespace

QStringList systemReadOnlyPlaces() {
    return {
        // Programs' libraries and their data: certificates, time zones,
        // locales; /lib and its kin are links into /usr on most systems.
        QStringLiteral("/usr"),
        QStringLiteral("/lib"),
        QStringLiteral("/lib64"),
        QStringLiteral("/lib32"),
        // The loader, the resolver and name services.
        QStringLiteral("/etc/ld.so.cache"),
        QStringLiteral("/etc/nsswitch.conf"),
        QStringLiteral("/etc/resolv.conf"),
        QStringLiteral("/etc/hosts"),
        QStringLiteral("/etc/host.conf"),
        QStringLiteral("/etc/gai.conf"),
        QStringLiteral("/etc/services"),
        QStringLiteral("/etc/protocols"),
        // TLS: OpenSSL's configuration and the CA store on Debian and its
        // kin, on Fedora's, and the system's crypto policy.
        QStringLiteral("/etc/ssl"),
        QStringLiteral("/etc/ca-certificates"),
        QStringLiteral("/etc/pki"),
        QStringLiteral("/etc/crypto-policies"),
        // The local time.
        QStringLiteral("/etc/localtime"),
        QStringLiteral("/etc/timezone"),
        // The process's own entries (memory map, limits, threads) and the
        // processor count.
        QStringLiteral("/proc/self"),
        QStringLiteral("/sys/devices/system/cpu"),
        QStringLiteral("/dev/null"),
        QStringLiteral("/dev/urandom"),
        QStringLiteral("/dev/random"),
    };
}

Outcome confine(const Places& places) {
    Outcome outcome;
    // The file-system rules would hold for this thread and those it starts,
    // and not for the others.
    if (const int threads = threadCount(); threads > 1) {
        outcome.problem =
            QStringLiteral("%1 threads run already; confine before any starts").arg(threads);
        return outcome;
    }
    // No set-user-ID program may lift the worker out of its confinement; both
    // Landlock and seccomp want it for an unprivileged process.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        outcome.problem =
            QStringLiteral("no_new_privs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return outcome;
    }
    outcome.landlockAbi = landlock::abi();
    if (outcome.landlockAbi > 0) {
        QStringList readable = systemReadOnlyPlaces() + places.readable;
        outcome.problem = landlock::restrictTo(outcome.landlockAbi, places.writable, readable);
        if (!outcome.problem.isEmpty())
            return outcome;
    }
    outcome.problem = syscallfilter::install();
    outcome.seccomp = outcome.problem.isEmpty();
    return outcome;
}

}  // namespace workerconfinement
