#pragma once

#include <functional>

// Starts a new instance of this program, independent of the running one. The
// running program's own executable is started, from its own folder, so the
// restart works for an installed copy whose data lives elsewhere.
namespace programrestart {

// Returns whether the new instance was started; it is neither waited for nor remembered.
bool startNewInstance();

// Replaces the start for its lifetime, for tests; the real one is back when it goes.
class ScopedReplacement {
public:
    explicit ScopedReplacement(std::function<bool()> replacement);
    ~ScopedReplacement();
    ScopedReplacement(const ScopedReplacement&) = delete;
    ScopedReplacement& operator=(const ScopedReplacement&) = delete;
};

}  // namespace programrestart
