#include "platform/Landlock_linux.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <QFile>

// Debian 12's headers describe ABI 1 and 2; the kernels it runs on may offer
// more. The values are the kernel's and never change.
#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)  // ABI 3
#endif
#ifndef LANDLOCK_ACCESS_FS_IOCTL_DEV
#define LANDLOCK_ACCESS_FS_IOCTL_DEV (1ULL << 15)  // ABI 5
#endif
#ifndef LANDLOCK_ACCESS_NET_BIND_TCP
#define LANDLOCK_ACCESS_NET_BIND_TCP (1ULL << 0)  // ABI 4
#endif
#ifndef LANDLOCK_SCOPE_ABSTRACT_UNIX_SOCKET
#define LANDLOCK_SCOPE_ABSTRACT_UNIX_SOCKET (1ULL << 0)  // ABI 6
#endif
#ifndef LANDLOCK_SCOPE_SIGNAL
#define LANDLOCK_SCOPE_SIGNAL (1ULL << 1)  // ABI 6
#endif

namespace landlock {
namespace {

// struct landlock_ruleset_attr as of ABI 6, which the older header lacks.
// The kernel reads as much of it as it knows and wants the rest zero.
struct RulesetAttributes {
    std::uint64_t handledAccessFs = 0;
    std::uint64_t handledAccessNet = 0;
    std::uint64_t scoped = 0;
};

int createRuleset(const RulesetAttributes* attributes, std::size_t size, std::uint32_t flags) {
    return static_cast<int>(::syscall(SYS_landlock_create_ruleset, attributes, size, flags));
}

constexpr std::uint64_t readRights =
    LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
// The rights that apply to a file; a rule for a file may grant no other.
constexpr std::uint64_t fileRights = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE |
                                     LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_TRUNCATE |
                                     LANDLOCK_ACCESS_FS_IOCTL_DEV;

// Every file-system right the ABI knows: each one handled is refused
// wherever no rule grants it. ABI 7 and 8 added none.
std::uint64_t fileSystemRights(int abi) {
    std::uint64_t rights = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;  // ABI 1: bits 0 to 12
    if (abi >= 2)
        rights |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3)
        rights |= LANDLOCK_ACCESS_FS_TRUNCATE;
    if (abi >= 5)
        rights |= LANDLOCK_ACCESS_FS_IOCTL_DEV;
    return rights;
}

QString failure(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Grants `rights` below `place` (or on it, where it is a file). A place
// that cannot be opened, most often one that does not exist, is skipped:
// what the worker cannot reach now it needs no right for.
QString allow(int ruleset, const QString& place, std::uint64_t rights) {
    const FileDescriptor placeFd(::open(QFile::encodeName(place).constData(), O_PATH | O_CLOEXEC));
    if (placeFd.get() < 0)
        return {};
    struct stat status {};
    if (::fstat(placeFd.get(), &status) != 0)
        return failure("fstat");
    landlock_path_beneath_attr rule{};
    rule.allowed_access = S_ISDIR(status.st_mode) ? rights : rights & fileRights;
    rule.parent_fd = placeFd.get();
    if (::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) != 0)
        return QStringLiteral("%1 (%2)").arg(failure("landlock_add_rule"), place);
    return {};
}

}  // namespace

int abi() {
    const int version = createRuleset(nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    // ENOSYS: not built into the kernel; EOPNOTSUPP: not enabled at boot.
    return version > 0 ? version : 0;
}

QString restrictTo(int abi, const QStringList& writable, const QStringList& readable) {
    const std::uint64_t rights = fileSystemRights(abi);
    RulesetAttributes attributes;
    attributes.handledAccessFs = rights;
    if (abi >= 4)
        attributes.handledAccessNet = LANDLOCK_ACCESS_NET_BIND_TCP;  // and no port granted
    if (abi >= 6)
        attributes.scoped = LANDLOCK_SCOPE_ABSTRACT_UNIX_SOCKET | LANDLOCK_SCOPE_SIGNAL;
    const FileDescriptor ruleset(createRuleset(&attributes, sizeof attributes, 0));
    if (ruleset.get() < 0)
        return failure("landlock_create_ruleset");

    for (const QString& place : readable) {
        if (QString problem = allow(ruleset.get(), place, rights & readRights); !problem.isEmpty())
            return problem;
    }
    for (const QString& place : writable) {
        if (QString problem = allow(ruleset.get(), place, rights); !problem.isEmpty())
            return problem;
    }
    if (::syscall(SYS_landlock_restrict_self, ruleset.get(), 0) != 0)
        return failure("landlock_restrict_self");
    return {};
}

}  // namespace landlock
