#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/WriterLock.h"

namespace {

// Writers hold the lock for the few milliseconds of one read and one write.
constexpr std::chrono::milliseconds kRetryEvery{5};

// Whether `handle` is still the file that `path` names.
bool stillNamed(int handle, const std::string& path) {
    struct stat opened {
    }, named{};
    return ::fstat(handle, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

// flock() rather than fcntl() record locks: those belong to the process and
// are dropped when it closes any handle of the file, which every read of the
// file does. Close-on-exec keeps a program started meanwhile from holding the
// lock on; O_NONBLOCK keeps a FIFO put in the file's place from making the
// open wait.
WriterLock::WriterLock(const std::string& file, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const int handle =
            ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0666);
        if (handle < 0)
            return;
        bool locked = false;
        for (;;) {
            if (::flock(handle, LOCK_EX | LOCK_NB) == 0) {
                locked = true;
                break;
            }
            if ((errno != EWOULDBLOCK && errno != EINTR) ||
                std::chrono::steady_clock::now() >= deadline)
                break;
            std::this_thread::sleep_for(kRetryEvery);
        }
        // The writer we waited for may have replaced the file: its lock is
        // on a file that no longer has the name.
        if (locked && stillNamed(handle, file)) {
            m_handle = handle;
            return;
        }
        ::close(handle);
        if (!locked || std::chrono::steady_clock::now() >= deadline)
            return;
    }
}

WriterLock::~WriterLock() {
    if (m_handle >= 0)
        ::close(m_handle);
}
