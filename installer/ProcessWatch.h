#pragma once

#include <chrono>
#include <filesystem>

// Which programs run on this machine, as far as this user can see.
namespace processwatch {

// The folder of the running executable.
std::filesystem::path ownFolder();

// True while some process other than this one runs the given executable file.
bool isRunning(const std::filesystem::path& executable);

// Waits until no process runs the executable; false when one still does
// after the timeout.
bool waitUntilEnded(const std::filesystem::path& executable, std::chrono::milliseconds timeout);

}  // namespace processwatch
