/*
 * Ends the process through two stored functions: a replacement, when set, runs instead of the
 * ending; otherwise the last write runs just before the exit.
 */
#include "platform/ProgramEnd.h"

#include <cstdlib>

namespace programend {
namespace {

std::function<void()>& replacement() {
    static std::function<void()> function;
    return function;
}

std::function<void()>& lastWrite() {
    static std::function<void()> function;
    return function;
}

}  // namespace

void now() {
    if (replacement()) {
        replacement()();
        return;
    }
    if (lastWrite())
        lastWrite()();
    // _Exit() skips destructors, atexit() handlers and stream flushing, so lastWrite() must flush
    // its own output.
    std::_Exit(0);
}

void beforeEnd(std::function<void()> write) {
    lastWrite() = std::move(write);
}

ScopedReplacement::ScopedReplacement(std::function<void()> function) {
    replacement() = std::move(function);
}

ScopedReplacement::~ScopedReplacement() {
    replacement() = {};
}

}  // namespace programend
