#include "platform/SyscallFilter_linux.h"

#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <linux/sched.h>

namespace syscallfilter {
namespace {

// LeakSanitizer stops the threads with ptrace from a helper of its own when
// the process ends; Landlock still keeps that helper's reach to the worker.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool leakCheckTraces = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
constexpr bool leakCheckTraces = true;
#else
constexpr bool leakCheckTraces = false;
#endif
#else
constexpr bool leakCheckTraces = false;
#endif

// Calls refused whatever their arguments.
constexpr int refusedCalls[] = {
    // starting programs
    SCMP_SYS(execve),
    SCMP_SYS(execveat),
    // looking into or controlling other processes
    SCMP_SYS(process_vm_readv),
    SCMP_SYS(process_vm_writev),
    SCMP_SYS(pidfd_getfd),
    SCMP_SYS(process_madvise),
    // file systems and namespaces
    SCMP_SYS(mount),
    SCMP_SYS(umount2),
    SCMP_SYS(pivot_root),
    SCMP_SYS(chroot),
    SCMP_SYS(fsopen),
    SCMP_SYS(fsconfig),
    SCMP_SYS(fsmount),
    SCMP_SYS(fspick),
    SCMP_SYS(move_mount),
    SCMP_SYS(open_tree),
    SCMP_SYS(mount_setattr),
    SCMP_SYS(setns),
    SCMP_SYS(unshare),
    SCMP_SYS(open_by_handle_at),
    // the kernel's own attack surface: code, keys, page-fault handling
    SCMP_SYS(bpf),
    SCMP_SYS(perf_event_open),
    SCMP_SYS(keyctl),
    SCMP_SYS(add_key),
    SCMP_SYS(request_key),
    SCMP_SYS(kexec_load),
    SCMP_SYS(kexec_file_load),
    SCMP_SYS(init_module),
    SCMP_SYS(finit_module),
    SCMP_SYS(delete_module),
    SCMP_SYS(userfaultfd),
    // io_uring would make the refused calls on the filter's blind side
    SCMP_SYS(io_uring_setup),
    SCMP_SYS(io_uring_enter),
    SCMP_SYS(io_uring_register),
    // the machine
    SCMP_SYS(reboot),
    SCMP_SYS(swapon),
    SCMP_SYS(swapoff),
};

// Flags that would start a process in namespaces of its own.
constexpr scmp_datum_t namespaceFlags[] = {CLONE_NEWNS,    CLONE_NEWUTS, CLONE_NEWIPC,
                                           CLONE_NEWUSER,  CLONE_NEWPID, CLONE_NEWNET,
                                           CLONE_NEWCGROUP};

using Filter = std::unique_ptr<void, decltype(&seccomp_release)>;

QString failure(const char* what, int result) {
    return QStringLiteral("seccomp %1: %2")
        .arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(-result)));
}

int refuse(const Filter& filter, int call, unsigned int count = 0,
           const scmp_arg_cmp* comparison = nullptr) {
    return seccomp_rule_add_array(filter.get(), SCMP_ACT_ERRNO(EPERM), call, count, comparison);
}

// The call's argument `index` compared with `value` (masked: its bits in
// `mask` equal to `value`). libseccomp's own macros write C compound literals.
scmp_arg_cmp argument(unsigned int index, scmp_compare compare, scmp_datum_t value) {
    return {index, compare, value, 0};
}
scmp_arg_cmp maskedArgument(unsigned int index, scmp_datum_t mask, scmp_datum_t value) {
    return {index, SCMP_CMP_MASKED_EQ, mask, value};
}

int refuseWhen(const Filter& filter, int call, scmp_arg_cmp comparison) {
    return refuse(filter, call, 1, &comparison);
}

// Sockets: IPv4 and IPv6 only, none raw. A unix socket reaches the X server,
// the session bus and every other daemon of the desktop; netlink and packet
// sockets the network's configuration. The argument is compared as 64 bits,
// so a family with stray high bits is above AF_INET6 and refused too.
int refuseSockets(const Filter& filter) {
    int result = refuseWhen(filter, SCMP_SYS(socket), argument(0, SCMP_CMP_LT, AF_INET));
    for (scmp_datum_t family = AF_INET + 1; result == 0 && family < AF_INET6; ++family)
        result = refuseWhen(filter, SCMP_SYS(socket), argument(0, SCMP_CMP_EQ, family));
    if (result == 0)
        result = refuseWhen(filter, SCMP_SYS(socket), argument(0, SCMP_CMP_GT, AF_INET6));
    // The type's low bits; the high ones carry SOCK_CLOEXEC and SOCK_NONBLOCK.
    constexpr scmp_datum_t typeBits = 0xf;
    for (const scmp_datum_t type : {SOCK_RAW, SOCK_PACKET}) {
        if (result == 0)
            result = refuseWhen(filter, SCMP_SYS(socket), maskedArgument(1, typeBits, type));
    }
    // A connected stream pair wakes libcurl's resolver and cannot be pointed
    // anywhere else; a datagram socket could still send to any unix address.
    for (const scmp_datum_t type : {SOCK_DGRAM, SOCK_SEQPACKET}) {
        if (result == 0)
            result = refuseWhen(filter, SCMP_SYS(socketpair), maskedArgument(1, typeBits, type));
    }
    return result;
}

// New processes and threads, but in no namespace of their own. clone3 passes
// its flags in memory, where a filter cannot look: glibc takes clone instead
// when it is missing.
int refuseNamespaces(const Filter& filter) {
    int result = 0;
    for (const scmp_datum_t flag : namespaceFlags) {
        if (result == 0)
            result = refuseWhen(filter, SCMP_SYS(clone), maskedArgument(0, flag, flag));
    }
    if (result == 0)
        result = seccomp_rule_add(filter.get(), SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0);
    return result;
}

// Typing into the terminal the worker was started from, or reading its
// screen: the terminal runs what is typed.
int refuseTerminalInput(const Filter& filter) {
    constexpr scmp_datum_t requestBits = 0xffffffff;
    int result = 0;
    for (const scmp_datum_t request : {TIOCSTI, TIOCLINUX}) {
        if (result == 0)
            result = refuseWhen(filter, SCMP_SYS(ioctl), maskedArgument(1, requestBits, request));
    }
    return result;
}

}  // namespace

QString install() {
    const Filter filter(seccomp_init(SCMP_ACT_ALLOW), &seccomp_release);
    if (!filter)
        return QStringLiteral("seccomp_init failed");
    // Every thread, so that none started early stays outside.
    if (const int result = seccomp_attr_set(filter.get(), SCMP_FLTATR_CTL_TSYNC, 1); result != 0)
        return failure("thread synchronisation", result);
    for (const int call : refusedCalls) {
        if (const int result = refuse(filter, call); result != 0)
            return failure("rule", result);
    }
    if (!leakCheckTraces) {
        if (const int result = refuse(filter, SCMP_SYS(ptrace)); result != 0)
            return failure("ptrace", result);
    }
    if (const int result = refuseSockets(filter); result != 0)
        return failure("sockets", result);
    if (const int result = refuseNamespaces(filter); result != 0)
        return failure("namespaces", result);
    if (const int result = refuseTerminalInput(filter); result != 0)
        return failure("terminal", result);
    if (const int result = seccomp_load(filter.get()); result != 0)
        return failure("load", result);
    return {};
}

}  // namespace syscallfilter
