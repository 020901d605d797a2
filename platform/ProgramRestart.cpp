/*
 * Starts the executable as a detached process, unless a replacement is stored, whose result is
 * then returned instead.
 */
#include "platform/ProgramRestart.h"

#include <QCoreApplication>
#include <QProcess>

namespace programrestart {
namespace {

std::function<bool()>& replacement() {
    static std::function<bool()> function;
    return function;
}

}  // namespace

bool startNewInstance() {
    if (replacement())
        return replacement()();
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), {},
                                   QCoreApplication::applicationDirPath());
}

ScopedReplacement::ScopedReplacement(std::function<bool()> function) {
    replacement() = std::move(function);
}

ScopedReplacement::~ScopedReplacement() {
    // Empties the slot instead of restoring an earlier function, so replacements do not nest.
    replacement() = {};
}

}  // namespace programrestart
