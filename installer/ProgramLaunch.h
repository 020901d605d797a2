#pragma once

#include <filesystem>

namespace programlaunch {

// Starts the program without arguments in its own session, with the folder
// as its working folder, and does not wait for it. False when it could not
// be started.
bool startDetached(const std::filesystem::path& program, const std::filesystem::path& folder);

}  // namespace programlaunch
