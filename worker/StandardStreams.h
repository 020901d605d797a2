#pragma once

#include <QByteArray>
#include <optional>

#include "platform/WorkerConfinement.h"

// What the worker modes that take one request and give one answer share.
namespace standardstreams {

// Standard input to its end, or nullopt when it is longer than `limit` or
// cannot be read.
std::optional<QByteArray> readInput(qint64 limit);

// Writes `bytes` to standard output whole; false when they did not go out.
bool writeOutput(const QByteArray& bytes);

// Confines the worker to `places` and the system's read-only places; false,
// with the reason on stderr, when it could not be.
bool confine(const workerconfinement::Places& places);

}  // namespace standardstreams
