#include "worker/FeedsMode.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <optional>

#include "app/FeedWorkerMessages.h"
#include "net/CacheValidators.h"
#include "platform/WorkerConfinement.h"
#include "worker/FeedJobs.h"
#include "worker/StandardStreams.h"
#include "worker/WorkerFaults.h"

namespace feedsmode {
namespace {

enum ExitCode { kDone = 0, kNoRequest = 2, kNotConfined = 3 };

// A request names a few files per source: far less than this.
constexpr qint64 kLargestRequest = qint64(4) << 20;

}  // namespace

int run(int argc, char* argv[]) {
    const std::optional<QByteArray> bytes = standardstreams::readInput(kLargestRequest);
    const std::optional<feedworker::Request> request =
        bytes ? feedworker::decodeRequest(*bytes) : std::nullopt;
    if (!request) {
        std::fputs("feedlark-worker: the request on standard input is not one\n", stderr);
        return kNoRequest;
    }

    // Before anything comes from the network: the staging folder is all it
    // writes; it reads the cached copies it compares with and their
    // validators, not the rest of the program folder (settings.dat with its
    // passwords, updates/).
    // A place is followed through links: a copy that is a link, which the
    // strip never puts there, would open whatever it points to.
    workerconfinement::Places places;
    places.writable << request->stagingFolder;
    for (const feedworker::Job& job : request->jobs) {
        for (const QString& file : {job.cacheFile, cachevalidators::fileFor(job.cacheFile)}) {
            if (!QFileInfo(file).isSymLink())
                places.readable << file;
        }
    }
    if (!standardstreams::confine(places))
        return kNotConfined;

    if (const std::optional<int> refusals = workerfaults::probe(request->stagingFolder))
        return *refusals;

    QCoreApplication app(argc, argv);
    standardstreams::writeOutput(feedworker::streamStart());
    bool first = true;
    FeedJobs jobs(*request, [&first](const feedworker::Result& result) {
        if (result.downloaded && std::exchange(first, false))
            workerfaults::afterFirstDownload();
        standardstreams::writeOutput(feedworker::encode(result));
    });
    QObject::connect(&jobs, &FeedJobs::finished, &app, [] {
        standardstreams::writeOutput(feedworker::streamEnd());
        QCoreApplication::exit(kDone);
    });
    jobs.start();
    return QCoreApplication::exec();
}

}  // namespace feedsmode
