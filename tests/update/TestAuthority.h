#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "update/UpdateSource.h"

// A throw-away certificate authority with its signers, made with the openssl
// command by make-test-authority.sh once per test program.
class TestAuthority {
public:
    static const TestAuthority& instance();

    static QString publisherName() { return QStringLiteral("Feedlark Test Publisher"); }
    QByteArray trustedPem() const;
    // An update source that trusts this authority and expects the test publisher.
    UpdateSource source(const QString& folderUrl = QString()) const;

    // The payload signed by scripts/sign-update with one of the signers
    // ("publisher", "other", "selfsigned", "notforcode", "chained"); the
    // chained signer's package carries its intermediate certificate.
    QByteArray sign(const QByteArray& payload, const QString& signer) const;

    // A signed package whose signature lists, as its digest algorithm, an
    // identifier that names none; the signer still chains to the authority.
    static QByteArray withUnknownDigestAlgorithm(QByteArray package);

private:
    TestAuthority();
    QString file(const QString& name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
};

// Runs a program to its end; fails the test run when it does not succeed.
void runOrFail(const QString& program, const QStringList& arguments);
