#include "worker/UpdateMode.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "platform/WorkerConfinement.h"
#include "update/UpdateStep.h"
#include "update/UpdateWorkerMessages.h"
#include "worker/StandardStreams.h"

namespace updatemode {
namespace {

// Two addresses, a path and a certificate: a few kilobytes.
constexpr qint64 kLongestRequest = qint64(1) << 20;

}  // namespace

int run(int argc, char* argv[]) {
    const std::optional<QByteArray> input = standardstreams::readInput(kLongestRequest);
    const std::optional<updateworker::Request> request =
        input ? updateworker::decodeRequest(*input) : std::nullopt;
    if (!request) {
        std::fputs("feedlark-worker: no update request on standard input\n", stderr);
        return 2;
    }
    // The step writes in the folder of its file alone: the check's own
    // folder for the version file, updates/ for the package. Nothing else of
    // the program's folder is within its reach, the settings least of all.
    workerconfinement::Places places;
    places.writable = {QFileInfo(request->file).absolutePath()};
    if (!standardstreams::confine(places))
        return 1;
    // The downloads run on an event loop, made once the worker is confined
    // (before any thread starts).
    QCoreApplication app(argc, argv);
    const updateworker::Verdict verdict = updatestep::run(*request);
    return standardstreams::writeOutput(updateworker::encode(request->step, verdict)) ? 0 : 1;
}

}  // namespace updatemode
