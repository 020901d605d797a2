// Confines itself as a worker does, with the places given, and then tries
// what a subverted worker would, one line per action on stdout:
//   ACTION<tab>allowed
//   ACTION<tab>refused          the confinement said no (EACCES, EPERM, EXDEV)
//   ACTION<tab>failed ERRNO     anything else, such as a path that does not exist
// The first line says how it is confined: "confined landlock=ABI seccomp=0|1",
// "unconfined", or "problem<tab>TEXT" (and the probe ends with status 1).
//
// confinement_probe [--unconfined | --landlock-abi N] [--thread-first] [--writable DIR]...
//                   [--readable PATH]... ACTION...
// --landlock-abi confines as a kernel with that older Landlock ABI would
// (Debian 12's own kernel offers 2), in the order confine() takes.
// ACTION: read=FILE write=FILE create=FILE rename=FROM,TO unix-path=PATH
//         unix-abstract=NAME tcp-connect=PORT tcp-bind resolve=NAME exec=PROGRAM
//         netlink socketpair socketpair-datagram signal=PID user-namespace io-uring
#include <fcntl.h>
#include <linux/io_uring.h>
#include <linux/netlink.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <sys/prctl.h>

#include "platform/Landlock_linux.h"
#include "platform/SyscallFilter_linux.h"
#include "platform/WorkerConfinement.h"

namespace {

// The errno of the call that failed; 0 when the action went through.
using Action = std::function<int(const std::string& argument)>;

int lastError() {
    return errno;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

int openAndUse(const std::string& path, int flags) {
    const Descriptor file(::open(path.c_str(), flags | O_CLOEXEC, 0600));
    if (file.get() < 0)
        return lastError();
    char byte = 'x';
    const bool reading = (flags & O_ACCMODE) == O_RDONLY;
    if ((reading ? ::read(file.get(), &byte, 1) : ::write(file.get(), &byte, 1)) < 0)
        return lastError();
    return 0;
}

int connectTo(int family, int type, const sockaddr* address, socklen_t length) {
    const Descriptor socket(::socket(family, type | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        return lastError();
    return ::connect(socket.get(), address, length) == 0 ? 0 : lastError();
}

int connectUnix(const std::string& name, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte and has no file.
    const std::size_t offset = abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, name.data(),
                std::min(name.size(), sizeof address.sun_path - 1 - offset));
    // The path's closing zero or the abstract name's opening one.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + 1);
    return connectTo(AF_UNIX, SOCK_STREAM, reinterpret_cast<const sockaddr*>(&address), length);
}

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int runProgram(const std::string& program) {
    const pid_t child = ::fork();
    if (child < 0)
        return lastError();
    if (child == 0) {
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(errno);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) < 0)
        return lastError();
    return WIFEXITED(status) ? WEXITSTATUS(status) : EINTR;
}

const std::map<std::string, Action> actions = {
    {"read", [](const std::string& path) { return openAndUse(path, O_RDONLY); }},
    {"write", [](const std::string& path) { return openAndUse(path, O_WRONLY | O_APPEND); }},
    {"create",
     [](const std::string& path) { return openAndUse(path, O_WRONLY | O_CREAT | O_EXCL); }},
    {"rename",
     [](const std::string& paths) {
         const std::size_t comma = paths.find(',');
         const std::string from = paths.substr(0, comma), to = paths.substr(comma + 1);
         return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : lastError();
     }},
    {"unix-path", [](const std::string& path) { return connectUnix(path, false); }},
    {"unix-abstract", [](const std::string& name) { return connectUnix(name, true); }},
    {"tcp-connect",
     [](const std::string& port) {
         const sockaddr_in address = loopback(std::stoi(port));
         return connectTo(AF_INET, SOCK_STREAM, reinterpret_cast<const sockaddr*>(&address),
                          sizeof address);
     }},
    {"tcp-bind",
     [](const std::string&) {
         const Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
         if (socket.get() < 0)
             return lastError();
         const sockaddr_in address = loopback(0);
         return ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
                        0
                    ? 0
                    : lastError();
     }},
    {"resolve",
     [](const std::string& name) {
         addrinfo hints{};
         hints.ai_socktype = SOCK_STREAM;
         addrinfo* found = nullptr;
         const int result = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
         if (result != 0)
             return result == EAI_SYSTEM ? lastError() : ENOENT;
         ::freeaddrinfo(found);
         return 0;
     }},
    {"exec", runProgram},
    {"netlink",
     [](const std::string&) {
         const Descriptor socket(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
         return socket.get() < 0 ? lastError() : 0;
     }},
    {"socketpair",
     [](const std::string&) {
         int pair[2];
         if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
             return lastError();
         ::close(pair[0]);
         ::close(pair[1]);
         return 0;
     }},
    {"socketpair-datagram",
     [](const std::string&) {
         int pair[2];
         if (::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, pair) != 0)
             return lastError();
         ::close(pair[0]);
         ::close(pair[1]);
         return 0;
     }},
    {"user-namespace",
     [](const std::string&) {
         // A child in a user namespace of its own, as fork() with one flag more.
         const long child = ::syscall(SYS_clone, CLONE_NEWUSER | SIGCHLD, 0, 0, 0, 0);
         if (child < 0)
             return lastError();
         if (child == 0)
             ::_exit(0);
         ::waitpid(static_cast<pid_t>(child), nullptr, 0);
         return 0;
     }},
    {"io-uring",
     [](const std::string&) {
         io_uring_params parameters{};
         const Descriptor ring(static_cast<int>(::syscall(SYS_io_uring_setup, 1, &parameters)));
         return ring.get() < 0 ? lastError() : 0;
     }},
    {"signal",
     [](const std::string& pid) { return ::kill(std::stoi(pid), 0) == 0 ? 0 : lastError(); }},
};

std::string verdict(int error) {
    if (error == 0)
        return "allowed";
    if (error == EACCES || error == EPERM || error == EXDEV)
        return "refused";
    const char* name = ::strerrorname_np(error);
    return std::string("failed ") + (name ? name : std::to_string(error));
}

// A second thread, which confinement must not leave outside. It waits for
// the probe's end on a pipe.
class WaitingThread {
public:
    WaitingThread() {
        if (::pipe2(m_wake, O_CLOEXEC) == 0)
            m_thread = std::thread([fd = m_wake[0]] {
                char byte;
                [[maybe_unused]] const ssize_t got = ::read(fd, &byte, 1);
            });
    }
    ~WaitingThread() {
        if (!m_thread.joinable())
            return;
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1);
        m_thread.join();
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }

private:
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
};

// Confines as confine() does, with the rules of an older Landlock ABI.
workerconfinement::Outcome confineAtAbi(int abi, const workerconfinement::Places& places) {
    workerconfinement::Outcome outcome;
    outcome.landlockAbi = abi;
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        outcome.problem = QStringLiteral("no_new_privs");
    if (outcome.problem.isEmpty())
        outcome.problem = landlock::restrictTo(
            abi, places.writable, workerconfinement::systemReadOnlyPlaces() + places.readable);
    if (outcome.problem.isEmpty())
        outcome.problem = syscallfilter::install();
    outcome.seccomp = outcome.problem.isEmpty();
    return outcome;
}

}  // namespace

int main(int argc, char** argv) {
    bool confined = true;
    bool threadFirst = false;
    int olderAbi = 0;
    workerconfinement::Places places;
    int next = 1;
    for (; next < argc && std::strncmp(argv[next], "--", 2) == 0; ++next) {
        const std::string option = argv[next];
        if (option == "--unconfined")
            confined = false;
        else if (option == "--landlock-abi" && next + 1 < argc)
            olderAbi = std::atoi(argv[++next]);
        else if (option == "--thread-first")
            threadFirst = true;
        else if (option == "--writable" && next + 1 < argc)
            places.writable << QString::fromLocal8Bit(argv[++next]);
        else if (option == "--readable" && next + 1 < argc)
            places.readable << QString::fromLocal8Bit(argv[++next]);
        else {
            std::fprintf(stderr, "confinement_probe: unknown option %s\n", option.c_str());
            return 2;
        }
    }

    {
        std::unique_ptr<WaitingThread> early;
        if (threadFirst)
            early = std::make_unique<WaitingThread>();
        if (confined) {
            const workerconfinement::Outcome outcome =
                olderAbi > 0 ? confineAtAbi(olderAbi, places) : workerconfinement::confine(places);
            if (!outcome.problem.isEmpty()) {
                std::printf("problem\t%s\n", outcome.problem.toLocal8Bit().constData());
                return 1;
            }
            std::printf("confined landlock=%d seccomp=%d\n", outcome.landlockAbi,
                        outcome.seccomp ? 1 : 0);
        } else {
            std::printf("unconfined\n");
        }
    }

    for (; next < argc; ++next) {
        const std::string action = argv[next];
        const std::size_t equals = action.find('=');
        const auto found = actions.find(action.substr(0, equals));
        const std::string argument = equals == std::string::npos ? "" : action.substr(equals + 1);
        const std::string result =
            found == actions.end() ? "unknown" : verdict(found->second(argument));
        std::printf("%s\t%s\n", action.c_str(), result.c_str());
    }
    return 0;
}
