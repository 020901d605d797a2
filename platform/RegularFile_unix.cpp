#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/RegularFile.h"

namespace regularfile {
namespace {

std::string kindOf(mode_t mode) {
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "no regular file";
}

Result failure(Outcome outcome, std::string reason) {
    return {outcome, std::move(reason)};
}

// What an open() that failed met: opening a socket fails before its type is
// known, so it is looked up by name.
Result openFailure(const std::string& path, int error) {
    if (error == ENOENT || error == ENOTDIR)
        return {};
    struct stat info {};
    if (error == ENXIO && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return failure(Outcome::NotRegular, kindOf(info.st_mode));
    return failure(Outcome::Unreadable, std::strerror(error));
}

// A descriptor that closes itself.
struct Handle {
    int fd = -1;
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Opens without blocking, so that a FIFO without a writer or a device that
// waits for a peer returns at once, and takes the type from the open
// descriptor, so that the file cannot be swapped between the check and the
// read.
Result openRegular(const std::string& path, Handle& handle, struct stat& info) {
    handle.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle.fd < 0)
        return openFailure(path, errno);
    if (::fstat(handle.fd, &info) != 0)
        return failure(Outcome::Unreadable, std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return failure(Outcome::NotRegular, kindOf(info.st_mode));
    return {Outcome::Read, {}};
}

template <typename Buffer>
Result readInto(const std::string& path, Buffer& bytes, std::size_t maxSize) {
    bytes.clear();
    Handle handle;
    struct stat info {};
    if (Result opened = openRegular(path, handle, info); opened.outcome != Outcome::Read)
        return opened;
    const int fd = handle.fd;
    if (static_cast<unsigned long long>(info.st_size) > maxSize)
        return failure(Outcome::TooLarge, {});

    // One byte more than the size, to see a file that grew since fstat().
    std::size_t capacity = static_cast<std::size_t>(info.st_size) + 1;
    if (capacity > maxSize)
        capacity = maxSize + 1;
    bytes.resize(static_cast<decltype(bytes.size())>(capacity));
    std::size_t filled = 0;
    for (;;) {
        if (filled == capacity) {
            if (capacity > maxSize)
                break;
            // A file that keeps growing (or one that tells no size) is read on
            // up to the limit.
            capacity = std::min(maxSize + 1, capacity * 2);
            bytes.resize(static_cast<decltype(bytes.size())>(capacity));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, capacity - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            bytes.clear();
            return failure(Outcome::Unreadable, std::strerror(error));
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > maxSize) {
        bytes.clear();
        return failure(Outcome::TooLarge, {});
    }
    bytes.resize(static_cast<decltype(bytes.size())>(filled));
    return {Outcome::Read, {}};
}

}  // namespace

Result read(const std::string& path, std::string& bytes, std::size_t maxSize) {
    return readInto(path, bytes, maxSize);
}

Result read(const std::string& path, QByteArray& bytes, std::size_t maxSize) {
    return readInto(path, bytes, maxSize);
}

bool holds(const std::string& path, std::string_view bytes) {
    Handle handle;
    struct stat info {};
    if (openRegular(path, handle, info).outcome != Outcome::Read ||
        static_cast<unsigned long long>(info.st_size) != bytes.size())
        return false;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(handle.fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return bytes.empty();
        const auto size = static_cast<std::size_t>(got);
        if (size > bytes.size() || bytes.substr(0, size) != std::string_view(chunk, size))
            return false;
        bytes.remove_prefix(size);
    }
}

std::string describe(const Result& result) {
    switch (result.outcome) {
        case Outcome::Read:
            return "was read";
        case Outcome::Missing:
            return "does not exist";
        case Outcome::NotRegular:
            return "is " + result.reason + ", not a regular file";
        case Outcome::TooLarge:
            return "is too large";
        case Outcome::Unreadable:
            return "cannot be read (" + result.reason + ")";
    }
    return {};
}

}  // namespace regularfile
