#include "platform/LoneFileMove.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lonefilemove {

bool move(const std::string& from, const std::string& to, std::string& problem) {
    // The file as it is now, through a descriptor that does not follow a link.
    const int descriptor = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        problem = errno == ELOOP ? "is a link" : std::strerror(errno);
        return false;
    }
    struct stat checked {};
    const bool stated = ::fstat(descriptor, &checked) == 0;
    ::close(descriptor);
    if (!stated || !S_ISREG(checked.st_mode)) {
        problem = "is no regular file";
        return false;
    }
    if (checked.st_nlink != 1) {
        problem = "has another name";
        return false;
    }
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        problem = std::strerror(errno);
        return false;
    }
    // The writer may have swapped the file between the check and the move.
    struct stat moved {};
    if (::lstat(to.c_str(), &moved) != 0 || moved.st_dev != checked.st_dev ||
        moved.st_ino != checked.st_ino || !S_ISREG(moved.st_mode)) {
        ::unlink(to.c_str());
        problem = "was swapped while it moved";
        return false;
    }
    return true;
}

}  // namespace lonefilemove
