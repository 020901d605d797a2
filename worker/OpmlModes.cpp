#include "worker/OpmlModes.h"

#include <QCoreApplication>
#include <cstdio>

#include "options/OpmlFile.h"
#include "options/OpmlWorkerMessages.h"
#include "platform/WorkerConfinement.h"
#include "worker/StandardStreams.h"

namespace opmlmodes {
namespace {

// A path, or the sources: at most a few hundred of them.
constexpr qint64 kLongestRequest = qint64(16) << 20;

}  // namespace

int read(int argc, char* argv[]) {
    const std::optional<QByteArray> input = standardstreams::readInput(kLongestRequest);
    const std::optional<QString> path =
        input ? opmlworker::decodeReadRequest(*input) : std::nullopt;
    if (!path) {
        std::fputs("feedlark-worker: no OPML file named on standard input\n", stderr);
        return 2;
    }
    // The file chosen is all it reads, and it writes nothing.
    workerconfinement::Places places;
    places.readable = {*path};
    if (!standardstreams::confine(places))
        return 1;
    const QCoreApplication app(argc, argv);
    return standardstreams::writeOutput(opmlworker::encode(opmlfile::read(*path))) ? 0 : 1;
}

int write(int argc, char* argv[]) {
    const std::optional<QByteArray> input = standardstreams::readInput(kLongestRequest);
    const std::optional<QList<newssources::Source>> sources =
        input ? opmlworker::decodeWriteRequest(*input) : std::nullopt;
    if (!sources) {
        std::fputs("feedlark-worker: no news sources on standard input\n", stderr);
        return 2;
    }
    // It reads and writes no file at all.
    if (!standardstreams::confine({}))
        return 1;
    const QCoreApplication app(argc, argv);
    return standardstreams::writeOutput(opmlworker::encodeDocument(opmlfile::write(*sources))) ? 0
                                                                                               : 1;
}

}  // namespace opmlmodes
