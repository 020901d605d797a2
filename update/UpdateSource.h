#pragma once

#include <QByteArray>
#include <QString>

// Where updates come from and whose signature they must carry.
struct UpdateSource {
    QString folderUrl;      // ends in "/Feedlark/"; holds ver.dat and <version>.dat
    QByteArray trustedPem;  // the certificate the publisher's must chain to
    QString publisherName;  // the common name of the publisher's certificate

    // The source this program was built with.
    static UpdateSource builtIn();
};
