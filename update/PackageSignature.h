#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// The publisher's signature of an update package. A signed package is
//
//     payload | signature | length | magic
//
// the file to run, then a detached CMS signature (DER) over the payload's
// bytes, then the signature's length as four bytes, most significant first,
// then kTrailerMagic. scripts/sign-update writes this form.
namespace packagesignature {

inline constexpr QByteArrayView kTrailerMagic = "~Feedlark signature appended~\n";
inline constexpr qsizetype kTrailerSize = 4 + kTrailerMagic.size();

struct SignedParts {
    QByteArrayView payload;
    QByteArrayView signature;
};

// Splits a package at its trailer; nullopt when the trailer is missing or
// damaged, or when nothing is left to run.
std::optional<SignedParts> split(QByteArrayView package);

// The payload of a package whose signature is valid and whose signer is the
// publisher: the signer's certificate chains to one of the trusted
// certificates (PEM), is meant for code signing, and its subject's common
// name is exactly publisherName. Anything else gives nullopt.
std::optional<QByteArray> verifiedPayload(QByteArrayView package, QByteArrayView trustedPem,
                                          const QString& publisherName);

}  // namespace packagesignature
