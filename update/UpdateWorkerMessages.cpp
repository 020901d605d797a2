/*
 * Turns the requests and verdicts of an update step into bytes and back, using workerfields for
 * the heading and the list of fields. Encoder and decoder share the headings, the step names and
 * the order of the fields, so a change on one side needs the same change on the other. A decoder
 * that meets an unknown step or outcome gives nullopt rather than a half-filled value.
 */
#include "update/UpdateWorkerMessages.h"

#include "app/WorkerFields.h"
#include "update/VersionCheck.h"

namespace updateworker {
namespace {

constexpr QByteArrayView kRequestHeading = "feedlark-update-request 1";
constexpr QByteArrayView kVerdictHeading = "feedlark-update-verdict 1";

constexpr QByteArrayView kVersionStep = "version";
constexpr QByteArrayView kPackageStep = "package";
constexpr QByteArrayView kAccepted = "accepted";
constexpr QByteArrayView kRefused = "refused";

QByteArrayView stepName(Step step) {
    return step == Step::Version ? kVersionStep : kPackageStep;
}

}  // namespace

QByteArray encode(const Request& request) {
    return workerfields::write(
        kRequestHeading,
        {stepName(request.step).toByteArray(), request.url.toUtf8(), request.file.toUtf8(),
         request.trustedPem, request.publisherName.toUtf8()});
}

std::optional<Request> decodeRequest(QByteArrayView bytes) {
    // The count must match the list in encode(); the reads at 0 to 4 below depend on it.
    const auto fields = workerfields::read(bytes, kRequestHeading, 5);
    if (!fields)
        return std::nullopt;
    Request request;
    if (fields->at(0) == kVersionStep)
        request.step = Step::Version;
    else if (fields->at(0) == kPackageStep)
        request.step = Step::Package;
    else
        return std::nullopt;
    request.url = QString::fromUtf8(fields->at(1));
    request.file = QString::fromUtf8(fields->at(2));
    request.trustedPem = fields->at(3);
    request.publisherName = QString::fromUtf8(fields->at(4));
    return request;
}

// A verdict is the step's name and its outcome: the version text (empty for
// none), or whether the package was accepted.
QByteArray encode(Step step, const Verdict& verdict) {
    const QByteArray outcome = step == Step::Version
                                   ? verdict.publishedVersion.value_or(QString()).toLatin1()
                                   : (verdict.packageAccepted ? kAccepted : kRefused).toByteArray();
    return workerfields::write(kVerdictHeading, {stepName(step).toByteArray(), outcome});
}

std::optional<Verdict> decodeVerdict(Step step, QByteArrayView bytes) {
    // Checked before the fields are split, so an oversized answer is not parsed at all; exactly
    // 1024 bytes still pass.
    if (bytes.size() > kLongestVerdict)
        return std::nullopt;
    const auto fields = workerfields::read(bytes, kVerdictHeading, 2);
    // The named step must be the one asked for, so a package verdict cannot answer a version
    // request.
    if (!fields || fields->at(0) != stepName(step))
        return std::nullopt;
    const QByteArray& outcome = fields->at(1);
    Verdict verdict;
    if (step == Step::Version) {
        // Empty is a whole verdict that found no version, which differs from the nullopt of a
        // damaged one.
        if (outcome.isEmpty())
            return verdict;
        // The text goes into the package's address: it must be a version as
        // the version file's own rule takes it, untouched.
        verdict.publishedVersion = versioncheck::publishedVersion(outcome);
        // publishedVersion() trims white space, so " 1.2" would come back as "1.2"; comparing with
        // the received bytes refuses it.
        if (!verdict.publishedVersion || verdict.publishedVersion->toLatin1() != outcome)
            return std::nullopt;
        return verdict;
    }
    if (outcome == kAccepted)
        verdict.packageAccepted = true;
    else if (outcome != kRefused)
        return std::nullopt;
    return verdict;
}

}  // namespace updateworker
