#include "platform/WorkerConfinement.h"

namespace workerconfinement {

QStringList systemReadOnlyPlaces() {
    return {};
}

// This system offers the worker no confinement that is built here; the
// caller learns so and decides.
Outcome confine(const Places&) {
    Outcome outcome;
    outcome.problem = QStringLiteral("no confinement for the worker on this system");
    return outcome;
}

}  // namespace workerconfinement
