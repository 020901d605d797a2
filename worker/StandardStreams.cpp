/*
 * Takes a mode's request in through the raw descriptor and sends its answer out through stdio; the
 * confinement comes between the two, as the request names the places to leave open.
 */
#include "worker/StandardStreams.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace standardstreams {

std::optional<QByteArray> readInput(qint64 limit) {
    QByteArray bytes;
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, block, sizeof block);
        if (got == 0)
            return bytes;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        // Checked before the append, so the buffer never outgrows the limit; input of exactly
        // `limit` bytes still passes.
        if (bytes.size() + got > limit)
            return std::nullopt;
        bytes.append(block, got);
    }
}

bool writeOutput(const QByteArray& bytes) {
    // A full count from fwrite may only mean that stdio buffered the bytes; the flush brings out
    // write errors.
    return std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) ==
               std::size_t(bytes.size()) &&
           std::fflush(stdout) == 0;
}

bool confine(const workerconfinement::Places& places) {
    const workerconfinement::Outcome outcome = workerconfinement::confine(places);
    if (outcome.problem.isEmpty())
        return true;
    std::fprintf(stderr, "feedlark-worker: cannot confine itself: %s\n",
                 qUtf8Printable(outcome.problem));
    return false;
}

}  // namespace standardstreams
