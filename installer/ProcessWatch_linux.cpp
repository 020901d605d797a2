/*
 * Answers from the /proc file system, where each process has a folder named by its number with an
 * "exe" link to the file it runs. isRunning compares those links with the wanted path, and
 * waitUntilEnded polls it until no match is left or time runs out.
 */
#include "installer/ProcessWatch.h"

#include <unistd.h>

#include <string>
#include <system_error>
#include <thread>

namespace processwatch {
namespace {

namespace fs = std::filesystem;

bool isProcessId(const std::string& name) {
    return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

fs::path ownFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    // An empty path tells the caller that the link could not be read.
    return error ? fs::path() : self.parent_path();
}

bool isRunning(const fs::path& executable) {
    std::error_code error;
    // The links in /proc hold resolved paths, so symbolic links and ".." in the wanted path are
    // resolved too before comparing.
    const fs::path wanted = fs::weakly_canonical(executable, error);
    if (error)
        return false;
    const std::string self = std::to_string(::getpid());
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (!isProcessId(name) || name == self)
            continue;
        // Fails for other users' processes and for processes that have just ended.
        std::error_code unreadable;
        const fs::path running = fs::read_symlink(entry.path() / "exe", unreadable);
        if (!unreadable && running == wanted)
            return true;
    }
    return false;
}

bool waitUntilEnded(const fs::path& executable, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (isRunning(executable)) {
        // The time is tested only after a look at the processes, so a timeout of zero still gets
        // one full check.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

}  // namespace processwatch
