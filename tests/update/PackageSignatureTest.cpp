// Which packages count as the publisher's: a table of signed files, made with
// the openssl command and scripts/sign-update.
#include <gtest/gtest.h>

#include <functional>

#include "tests/update/TestAuthority.h"
#include "update/PackageSignature.h"

namespace {

// The script is 27 bytes long and the rest is filler, so the edits below at byte 20 and at the
// front both fall in the payload.
const QByteArray kPayload = QByteArray("#!/bin/sh\necho new program\n") + QByteArray(3000, 'x');

QByteArray signedBy(const char* signer) {
    return TestAuthority::instance().sign(kPayload, QString::fromLatin1(signer));
}

// The package is a function and not the bytes, because the table is built before the tests run.
// Signing starts external programs and is left to the row that needs it.
struct SignedFileCase {
    const char* name;
    std::function<QByteArray()> package;
    bool accepted;
};

void PrintTo(const SignedFileCase& c, std::ostream* out) {
    *out << c.name;
}

class SignedFiles : public ::testing::TestWithParam<SignedFileCase> {};

// Accepted means two things: the answer is there, and it is exactly the payload with signature and
// trailer removed. The ASSERT comes first, so a wrong answer ends the row before its content is
// looked at.
TEST_P(SignedFiles, OnlyThePublishersAreAccepted) {
    const TestAuthority& authority = TestAuthority::instance();
    const std::optional<QByteArray> payload = packagesignature::verifiedPayload(
        GetParam().package(), authority.trustedPem(), TestAuthority::publisherName());
    ASSERT_EQ(payload.has_value(), GetParam().accepted);
    if (payload) {
        EXPECT_EQ(*payload, kPayload);
    }
}

// The signer rows each break one condition. "other" chains to the trusted authority but has
// another name; "selfsigned" has the right name but no such chain; "notforcode" has the right name
// but a certificate not meant for signing code. The remaining rows damage a good package or leave
// out its parts, down to the empty file.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignedFiles,
    ::testing::Values(
        SignedFileCase{"right_publisher", [] { return signedBy("publisher"); }, true},
        SignedFileCase{"right_publisher_through_an_intermediate",
                       [] { return signedBy("chained"); }, true},
        SignedFileCase{"other_publisher_same_authority", [] { return signedBy("other"); }, false},
        SignedFileCase{"self_signed_with_the_right_name", [] { return signedBy("selfsigned"); },
                       false},
        SignedFileCase{"right_name_not_for_code_signing", [] { return signedBy("notforcode"); },
                       false},
        SignedFileCase{
            "unknown_digest_algorithm",
            [] { return TestAuthority::withUnknownDigestAlgorithm(signedBy("publisher")); }, false},
        SignedFileCase{"changed_payload",
                       [] {
                           // Byte 20 is the "r" of "program", so the script would now say
                           // "pXogram". The signature and the trailer stay as they were, and only
                           // the comparison with the signed content can tell.
                           QByteArray package = signedBy("publisher");
                           package[20] = 'X';
                           return package;
                       },
                       false},
        SignedFileCase{"payload_cut_short",
                       [] {
                           // The length still points at the signature; the
                           // payload lost its first byte.
                           return signedBy("publisher").mid(1);
                       },
                       false},
        SignedFileCase{"cut_trailer", [] { return signedBy("publisher").chopped(1); }, false},
        SignedFileCase{"trailer_gone",
                       [] { return signedBy("publisher").chopped(packagesignature::kTrailerSize); },
                       false},
        SignedFileCase{"length_beyond_the_file",
                       [] {
                           // The trailer begins with the length of the signature. With 0x7f as the
                           // highest of its four bytes the length is at least 2,130,706,432, far
                           // more than the few thousand bytes of the package. It must be refused
                           // before it is used to find the start of the signature.
                           QByteArray package = signedBy("publisher");
                           package[package.size() - packagesignature::kTrailerSize] = '\x7f';
                           return package;
                       },
                       false},
        SignedFileCase{"no_signature", [] { return kPayload; }, false},
        SignedFileCase{
            "only_a_trailer",
            [] { return QByteArray(4, '\0') + packagesignature::kTrailerMagic.toByteArray(); },
            false},
        SignedFileCase{"empty_file", [] { return QByteArray(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The table shows this same package accepted with the right certificate and name, so each refusal
// here comes from the one argument that differs: no certificate, text that is not one, or an empty
// name. An empty name must not match just any signer.
TEST(PackageSignature, NothingIsTrustedWithoutACertificateOrAName) {
    const QByteArray package = signedBy("publisher");
    EXPECT_FALSE(packagesignature::verifiedPayload(package, "", TestAuthority::publisherName()));
    EXPECT_FALSE(packagesignature::verifiedPayload(package, "not a certificate",
                                                   TestAuthority::publisherName()));
    EXPECT_FALSE(
        packagesignature::verifiedPayload(package, TestAuthority::instance().trustedPem(), ""));
}

}  // namespace
