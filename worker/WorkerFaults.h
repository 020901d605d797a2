#pragma once

#include <QString>
#include <optional>

// The faults that tests make a feed worker show, set by the environment
// variable FEEDLARK_WORKER_FAULT. They are harmless in a release: whoever
// sets the variable can only make the worker fail as a worker subverted by a
// hostile feed could, which the strip withstands anyway, or make it try what
// its confinement refuses; they grant the worker nothing.
namespace workerfaults {

// crash, hang or garbage: once the worker's first download has ended (its
// copy staged) and before its result is said, it crashes, hangs, or writes
// garbage where the result belongs and ends.
void afterFirstDownload();

// probe:SOCKET: once confined, the worker tries what a subverted worker
// would (read the settings beside its staging folder, reach the desktop:
// DISPLAY, a unix socket at the path SOCKET and an abstract one of that
// name) and ends with what succeeded, one bit each: 1 the settings, 2 the
// socket's path, 4 the abstract socket, 8 a DISPLAY in its environment; 0
// when all was refused. Nothing without that fault.
std::optional<int> probe(const QString& stagingFolder);

}  // namespace workerfaults
