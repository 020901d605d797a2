// A downloaded package on disk: kept as its payload and made executable when
// it is the publisher's, deleted otherwise.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "tests/support/TempFolder.h"
#include "tests/update/TestAuthority.h"
#include "update/PackageSignature.h"
#include "update/SignedPackage.h"

namespace {

const QByteArray kPayload("#!/bin/sh\necho installed\n");

// Makes a new QFileInfo for each call, because one that is kept may answer from its cache with the
// permissions from before the change. A missing file has no permissions and gives false.
bool isExecutable(const QString& path) {
    return QFileInfo(path).permissions().testFlag(QFileDevice::ExeOwner);
}

TEST(SignedPackage, ThePublishersBecomesItsPayloadAndExecutable) {
    const TempFolder folder;
    folder.write(QStringLiteral("package"), TestAuthority::instance().sign(kPayload, "publisher"));
    const QString path = folder.file(QStringLiteral("package"));
    // Makes sure the file does not start out executable; otherwise the last check would prove
    // nothing.
    ASSERT_FALSE(isExecutable(path));

    EXPECT_TRUE(signedpackage::acceptOrDelete(path, TestAuthority::instance().source()));
    EXPECT_EQ(folder.read(QStringLiteral("package")), kPayload);
    EXPECT_TRUE(isExecutable(path));
}

TEST(SignedPackage, AnyOtherIsDeleted) {
    const TempFolder folder;
    const QString path = folder.file(QStringLiteral("package"));
    for (const char* signer : {"other", "selfsigned"}) {
        // Written anew in each round, since the round before deleted it.
        folder.write(QStringLiteral("package"), TestAuthority::instance().sign(kPayload, signer));
        EXPECT_FALSE(signedpackage::acceptOrDelete(path, TestAuthority::instance().source()))
            << signer;
        EXPECT_FALSE(QFile::exists(path)) << signer;
    }
    // The loop has left no file at this path, so this call meets a missing one and must answer
    // false.
    EXPECT_FALSE(signedpackage::acceptOrDelete(path, TestAuthority::instance().source()))
        << "a missing file";
}

TEST(SignedPackage, TheBuiltInSourceTrustsACertificate) {
    const UpdateSource source = UpdateSource::builtIn();
    // The slash at the end is needed: the version is put directly behind the folder's address to
    // name the package.
    EXPECT_TRUE(source.folderUrl.endsWith(QStringLiteral("/Feedlark/")));
    EXPECT_TRUE(source.trustedPem.contains("-----BEGIN CERTIFICATE-----"));
    // An empty publisher name would have every package refused, and with it every update.
    EXPECT_FALSE(source.publisherName.isEmpty());
    // The test publisher is not the built-in one.
    EXPECT_FALSE(
        packagesignature::verifiedPayload(TestAuthority::instance().sign(kPayload, "publisher"),
                                          source.trustedPem, source.publisherName));
}

}  // namespace
