#pragma once

#include <QString>
#include <QStringList>

// The file-system view and the scopes of a worker, with the kernel's Landlock.
namespace landlock {

// The Landlock ABI of the running kernel: 0 where it offers none.
int abi();

// Restricts the calling thread and those it starts later, for the rest of
// their lives, to the places: `writable` may be changed, `readable` read and
// executed; binding TCP ports (ABI 4+), abstract unix sockets of others and
// signals out of the worker (ABI 6+) are refused. Needs no_new_privs set.
// Returns what failed, empty when the restriction is in force.
QString restrictTo(int abi, const QStringList& writable, const QStringList& readable);

}  // namespace landlock
