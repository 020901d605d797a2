#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kRetryEvery{100};

}  // namespace

// flock() on the folder itself: no lock file to create, none for a crash to
// leave behind. Close-on-exec keeps the programs this one starts (the restart,
// the installer, the browser) from inheriting the lock. O_DIRECTORY refuses
// anything else (a FIFO would make open() wait for a writer) before opening it.
std::unique_ptr<InstanceLock> InstanceLock::hold(const QString& folder,
                                                 std::chrono::milliseconds patience) {
    const int handle =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return nullptr;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0)
            return std::unique_ptr<InstanceLock>(new InstanceLock(handle));
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(kRetryEvery);
    }
    ::close(handle);
    return nullptr;
}

InstanceLock::~InstanceLock() {
    ::close(m_handle);
}
