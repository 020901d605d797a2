// The readers of what the update and OPML workers answer. The first byte of
// the input picks the answer (the version step's verdict, the package step's,
// an OPML file's feeds, an OPML document); the rest is what the worker wrote.
#include "fuzz/FuzzCheck.h"
#include "options/OpmlWorkerMessages.h"
#include "update/UpdateWorkerMessages.h"
#include "update/VersionCheck.h"

namespace {

void checkVerdict(updateworker::Step step, QByteArrayView answer) {
    const std::optional<updateworker::Verdict> verdict = updateworker::decodeVerdict(step, answer);
    if (!verdict)
        return;
    // A verdict has one form only: what is taken is exactly what a worker writes.
    fuzzcheck::require(updateworker::encode(step, *verdict) == answer,
                       "a verdict is taken only in the form a worker writes it");
    if (verdict->publishedVersion)
        fuzzcheck::require(versioncheck::publishedVersion(verdict->publishedVersion->toLatin1()) ==
                               verdict->publishedVersion,
                           "a published version is a version text");
    fuzzcheck::require(step == updateworker::Step::Package || !verdict->packageAccepted,
                       "only the package step accepts a package");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view input = fuzzcheck::bytes(data + 1, size - 1);
    const QByteArrayView answer(input.data(), qsizetype(input.size()));
    switch (data[0] % 4) {
        case 0:
            checkVerdict(updateworker::Step::Version, answer);
            break;
        case 1:
            checkVerdict(updateworker::Step::Package, answer);
            break;
        case 2:
            if (const auto reading = opmlworker::decodeReading(answer)) {
                fuzzcheck::require(reading->error.isEmpty() || reading->outlines.isEmpty(),
                                   "a file with an error has no feeds");
                const auto again = opmlworker::decodeReading(opmlworker::encode(*reading));
                fuzzcheck::require(
                    again && again->error == reading->error && again->outlines == reading->outlines,
                    "the feeds taken go through again unchanged");
            }
            break;
        default:
            if (const auto document = opmlworker::decodeDocument(answer))
                fuzzcheck::require(opmlworker::encodeDocument(*document) == answer,
                                   "a document is taken only in the form a worker writes it");
            break;
    }
    return 0;
}
