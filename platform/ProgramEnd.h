#pragma once

#include <functional>

// Ends the program at once: no window is closed, no handler runs and nothing
// is written. Tests replace the ending to see that it was asked for; with a
// replacement in place the call returns, so callers return right after it.
namespace programend {

void now();

// Replaces the ending; an empty function restores the real one.
void setReplacement(std::function<void()> replacement);

}  // namespace programend
