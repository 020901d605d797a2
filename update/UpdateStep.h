#pragma once

#include "update/UpdateWorkerMessages.h"

// One step of the update check, as the update worker runs it: the download
// of the version file or of the package, and for the package the signature
// check. Runs the event loop until the step is over.
namespace updatestep {

updateworker::Verdict run(const updateworker::Request& request);

}  // namespace updatestep
