#pragma once

#include <QString>

// The system calls a worker has no use for, refused with a seccomp filter.
namespace syscallfilter {

// Installs the filter on every thread of the process for the rest of its
// life. Returns what failed, empty when the filter is in force.
QString install();

}  // namespace syscallfilter
