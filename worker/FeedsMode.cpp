#include "worker/FeedsMode.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/FeedWorkerMessages.h"
#include "net/CacheValidators.h"
#include "platform/WorkerConfinement.h"
#include "worker/FeedJobs.h"

namespace feedsmode {
namespace {

enum ExitCode { kDone = 0, kNoRequest = 2, kNotConfined = 3 };

// A request names a few files per source: far less than this.
constexpr std::size_t kLargestRequest = std::size_t(4) << 20;

std::optional<QByteArray> readRequest() {
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const std::size_t read = std::fread(buffer, 1, sizeof buffer, stdin);
        bytes.append(buffer, qsizetype(read));
        if (std::size_t(bytes.size()) > kLargestRequest)
            return std::nullopt;
        if (read < sizeof buffer)
            return std::ferror(stdin) ? std::nullopt : std::optional(bytes);
    }
}

void say(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// The faults that tests make the worker show, as a worker subverted by a
// hostile feed could, once its first download has ended (its copy staged)
// and before its result is said. FEEDLARK_WORKER_FAULT=crash|hang|garbage. Harmless in a release:
// whoever sets the variable can only make the worker fail in a way that the
// strip must withstand anyway; it grants the worker nothing.
void showFault() {
    const QByteArray fault = qgetenv("FEEDLARK_WORKER_FAULT");
    if (fault == "crash") {
        std::abort();
    } else if (fault == "hang") {
        for (;;)
            pause();
    } else if (fault == "garbage") {
        say("garbage where a result belongs\n");
        std::exit(kDone);
    }
}

}  // namespace

int run(int argc, char* argv[]) {
    const std::optional<QByteArray> bytes = readRequest();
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
    workerconfinement::Places places;
    places.writable << request->stagingFolder;
    for (const feedworker::Job& job : request->jobs)
        places.readable << job.cacheFile << cachevalidators::fileFor(job.cacheFile);
    const workerconfinement::Outcome confinement = workerconfinement::confine(places);
    if (!confinement.problem.isEmpty()) {
        std::fprintf(stderr, "feedlark-worker: cannot confine itself: %s\n",
                     qUtf8Printable(confinement.problem));
        return kNotConfined;
    }

    QCoreApplication app(argc, argv);
    say(feedworker::streamStart());
    bool first = true;
    FeedJobs jobs(*request, [&first](const feedworker::Result& result) {
        if (result.downloaded && std::exchange(first, false))
            showFault();
        say(feedworker::encode(result));
    });
    QObject::connect(&jobs, &FeedJobs::finished, &app, [] {
        say(feedworker::streamEnd());
        QCoreApplication::exit(kDone);
    });
    jobs.start();
    return QCoreApplication::exec();
}

}  // namespace feedsmode
