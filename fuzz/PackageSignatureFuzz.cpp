// An update package: its trailer and the publisher's signature, checked
// against a throw-away authority made for the fuzz build. The seeds are
// packages signed under that authority, so inputs reach past the chain check.
#include <QByteArray>
#include <QFile>
#include <QString>

#include "fuzz/FuzzCheck.h"
#include "update/PackageSignature.h"

namespace {

QByteArray trustedPem() {
    QFile file(QStringLiteral(FEEDLARK_FUZZ_TRUSTED_PEM));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", FEEDLARK_FUZZ_TRUSTED_PEM);
        std::abort();
    }
    return file.readAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QByteArray trusted = trustedPem();
    static const QString publisher = QStringLiteral(FEEDLARK_FUZZ_PUBLISHER);
    const QByteArrayView package(reinterpret_cast<const char*>(data), qsizetype(size));

    const std::optional<packagesignature::SignedParts> parts = packagesignature::split(package);
    if (parts) {
        fuzzcheck::require(!parts->payload.isEmpty() && !parts->signature.isEmpty(),
                           "a split package has a payload and a signature");
        fuzzcheck::require(
            parts->payload.size() + parts->signature.size() + packagesignature::kTrailerSize ==
                package.size(),
            "payload, signature and trailer make up the package");
    }

    const std::optional<QByteArray> payload =
        packagesignature::verifiedPayload(package, trusted, publisher);
    if (payload)
        fuzzcheck::require(parts && *payload == parts->payload,
                           "an accepted package gives exactly its payload");
    return 0;
}
