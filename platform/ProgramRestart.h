#pragma once

#include <functional>

// Starts a new instance of this program, independent of the running one. The
// running program's own executable is started, from its own folder, so the
// restart works for an installed copy whose data lives elsewhere.
namespace programrestart {

// Returns whether the new instance was started; it is neither waited for nor remembered.
bool startNewInstance();

// Tests replace the start; an empty function restores the real one.
void setReplacement(std::function<bool()> replacement);

}  // namespace programrestart
