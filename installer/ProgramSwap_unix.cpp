/*
 * Moves the download over the installed program with a rename, or with a copy and a rename when
 * the two are on different file systems. The download is checked first, and it is removed
 * afterwards whatever the result.
 */
#include "installer/ProgramSwap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "update/UpdateFileNames.h"

namespace programswap {
namespace {

namespace fs = std::filesystem;

// Makes the rename itself last through a power cut; failing to do so is not reported, since the
// program is already in place.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The updates folder may be another file system, where no rename reaches:
// copy beside the target first, then rename there.
bool copyThenRename(const fs::path& from, const fs::path& target) {
    const fs::path staging = target.parent_path() / ".Feedlark.installing";
    std::error_code error;
    // Clears what an interrupted run may have left, because copy_file fails when its target
    // exists.
    fs::remove(staging, error);
    if (!fs::copy_file(from, staging, error))
        return false;
    fs::permissions(staging, fs::status(from, error).permissions(), error);
    const int fd = ::open(staging.c_str(), O_RDONLY | O_CLOEXEC);
    // The contents must reach the disk before the rename, or a crash could leave the program's
    // name on an incomplete file.
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced || ::rename(staging.c_str(), target.c_str()) != 0) {
        fs::remove(staging, error);
        return false;
    }
    return true;
}

Result swap(const fs::path& folder, const fs::path& download) {
    struct stat info {};
    // lstat does not follow symbolic links, so a link in the download's place is seen as a link
    // and gives NotExecutable.
    if (::lstat(download.c_str(), &info) != 0)
        return Result::NoNewProgram;
    if (!S_ISREG(info.st_mode) || (info.st_mode & S_IXUSR) == 0)
        return Result::NotExecutable;
    const fs::path target = folder / updatefiles::kProgram;
    // Only EXDEV, a rename across file systems, leads to the copy; any other error gives Failed at
    // once.
    if (::rename(download.c_str(), target.c_str()) != 0 &&
        (errno != EXDEV || !copyThenRename(download, target)))
        return Result::Failed;
    syncFolder(folder);
    return Result::Done;
}

}  // namespace

Result putNewProgramInPlace(const fs::path& folder) {
    const fs::path download = folder / updatefiles::kNewProgram;
    const Result result = swap(folder, download);
    std::error_code error;
    // After a plain rename there is nothing left to remove; after a copy or a refusal this deletes
    // the download.
    fs::remove(download, error);
    return result;
}

}  // namespace programswap
