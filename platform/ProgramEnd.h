#pragma once

#include <functional>

// Ends the program at once: no window is closed, no handler runs and nothing
// is written but what beforeEnd() names. Tests replace the ending to see that it was asked for;
// with a replacement in place the call returns, so callers return right after it.
namespace programend {

void now();

// Runs `lastWrite` just before the real end, for the one piece of state that
// must outlive the program; none runs with a replacement in place. Empty
// takes it away.
void beforeEnd(std::function<void()> lastWrite);

// Replaces the ending for its lifetime; the real one is back when it goes.
class ScopedReplacement {
public:
    explicit ScopedReplacement(std::function<void()> replacement);
    ~ScopedReplacement();
    ScopedReplacement(const ScopedReplacement&) = delete;
    ScopedReplacement& operator=(const ScopedReplacement&) = delete;
};

}  // namespace programend
