/*
 * Creates the certificates and signed packages that the update tests use, by running the project's
 * shell scripts with bash. The first call of instance() fills a temporary folder with certificates
 * and keys; source() and sign() read from that folder, which stays until the program ends.
 * Failures end the whole test program through qFatal, so callers get a usable result or none at
 * all.
 */
#include "tests/update/TestAuthority.h"

#include <QFile>
#include <QProcess>

namespace {

// FEEDLARK_SOURCE_DIR has to be a string literal, as the compiler joins it to the slash.
QString sourceFile(const char* relative) {
    return QStringLiteral(FEEDLARK_SOURCE_DIR "/") + QLatin1String(relative);
}

QByteArray readAll(const QString& path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return in.readAll();
}

}  // namespace

// A program that cannot be started, takes more than 120 seconds, crashes or returns anything but 0
// counts as failed. Its output goes straight to that of the test, where the reason can be read.
void runOrFail(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        qFatal("%s %s failed", qPrintable(program), qPrintable(arguments.join(QLatin1Char(' '))));
}

// Built on first use, so a test program that never asks for it does not run the script.
const TestAuthority& TestAuthority::instance() {
    static const TestAuthority authority;
    return authority;
}

TestAuthority::TestAuthority() {
    runOrFail(QStringLiteral("bash"), {sourceFile("tests/update/make-test-authority.sh"),
                                       m_folder.path(), publisherName()});
}

QByteArray TestAuthority::trustedPem() const {
    return readAll(file(QStringLiteral("authority.pem")));
}

UpdateSource TestAuthority::source(const QString& folderUrl) const {
    return {folderUrl, trustedPem(), publisherName(), [] { return true; }};
}

// The signer's name is also its file name: "other" uses other.pem and other.key. The work folder
// is deleted on return, so the signed file is read into memory first.
QByteArray TestAuthority::sign(const QByteArray& payload, const QString& signer) const {
    const QTemporaryDir work;
    const QString unsigned_ = work.filePath(QStringLiteral("payload"));
    const QString signed_ = work.filePath(QStringLiteral("signed"));
    QFile out(unsigned_);
    if (!out.open(QIODevice::WriteOnly) || out.write(payload) != payload.size())
        qFatal("cannot write %s", qPrintable(unsigned_));
    // Writes out what is still buffered; the script opens the file from another process.
    out.close();
    QStringList arguments{sourceFile("scripts/sign-update")};
    if (signer == QLatin1String("chained"))
        arguments << QStringLiteral("--chain") << file(QStringLiteral("intermediate.pem"));
    arguments << unsigned_ << file(signer + QStringLiteral(".pem"))
              << file(signer + QStringLiteral(".key")) << signed_;
    runOrFail(QStringLiteral("bash"), arguments);
    return readAll(signed_);
}

QByteArray TestAuthority::withUnknownDigestAlgorithm(QByteArray package) {
    // The first SHA-256 identifier in a signature is in its list of digest
    // algorithms, ahead of the signer's own.
    const QByteArray sha256 = QByteArray::fromHex("0609608648016503040201");
    const qsizetype at = package.indexOf(sha256);
    if (at < 0)
        qFatal("no SHA-256 identifier in the package");
    package[at + sha256.size() - 1] = '\x7f';
    // Only the last of the identifier's 11 bytes has changed, at + 10, so the lengths in the
    // signature and the trailer still fit. The caller's own package is untouched, as this one is a
    // copy.
    return package;
}
