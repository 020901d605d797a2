#pragma once

#include <optional>

// The commands that Feedlark takes on its command line. Those that serve
// scripts and the session (--headlines, --autostart, --help, --version) run
// without a window and return the program's exit code; without them the
// ticker starts.
namespace commandline {

// Runs a command that needs no window; nullopt when the ticker is to start.
std::optional<int> runWithoutWindow(int argc, char* argv[]);

}  // namespace commandline
