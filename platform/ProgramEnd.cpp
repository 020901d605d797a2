#include "platform/ProgramEnd.h"

#include <cstdlib>

namespace programend {
namespace {

std::function<void()>& replacement() {
    static std::function<void()> function;
    return function;
}

}  // namespace

void now() {
    if (replacement()) {
        replacement()();
        return;
    }
    std::_Exit(0);
}

ScopedReplacement::ScopedReplacement(std::function<void()> function) {
    replacement() = std::move(function);
}

ScopedReplacement::~ScopedReplacement() {
    replacement() = {};
}

}  // namespace programend
