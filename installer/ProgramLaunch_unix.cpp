/*
 * Forks a child that enters its own session and the given folder and then becomes the program,
 * while the parent blocks on a pipe to learn whether that worked.
 */
#include "installer/ProgramLaunch.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace programlaunch {

bool startDetached(const std::filesystem::path& program, const std::filesystem::path& folder) {
    // The child reports a failed exec through this pipe; a successful exec
    // closes it, and the parent reads nothing.
    int report[2];
    // O_CLOEXEC is what makes a successful exec close the child's writing end.
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        int error = 0;
        if (::chdir(folder.c_str()) == 0)
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        // Reached only when chdir or execl failed, as a successful execl does not return; errno is
        // from whichever failed.
        error = errno;
        [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int error = 0;
    ssize_t got;
    do {
        // Ends with 0 bytes only once every writing end is closed, so the parent had to close its
        // own copy first.
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got > 0) {
        ::waitpid(child, nullptr, 0);
        return false;
    }
    return true;
}

}  // namespace programlaunch
