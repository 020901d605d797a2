/*
 * Swaps in new file content through POSIX calls, and answers questions about a path without
 * opening it. replaceWith sets permissions, writes, syncs and closes the temporary file in that
 * order before the rename. One flag carries a failure past the remaining writes to a shared
 * cleanup.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileReplace.h"

namespace filereplace {
namespace {

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write() may take less than it was given: if 3 of 10 bytes go out, the loop continues
        // with the other 7.
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

mode_t newFileMode() {
    // The mask can only be read by setting it, so the second call puts it back; 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

FileStamp stampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return {static_cast<unsigned long long>(info.st_dev),
            static_cast<unsigned long long>(info.st_ino), static_cast<long long>(info.st_size),
            static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL + info.st_mtim.tv_nsec,
            S_ISREG(info.st_mode)};
}

bool isWritable(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

bool replaceWith(const std::string& path, std::initializer_list<std::string_view> pieces,
                 bool ownerOnly) {
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode))
        return false;
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    mode_t mode = exists ? (info.st_mode & 07777) : newFileMode();
    // Drops the group's and others' bits: 0644 becomes 0600.
    if (ownerOnly)
        mode &= S_IRWXU;
    bool ok = ::fchmod(fd, mode) == 0;
    for (std::string_view piece : pieces)
        ok = ok && writeAll(fd, piece);
    ok = ok && ::fsync(fd) == 0;
    // close() stands first so that the descriptor is closed even after a failure.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace filereplace
