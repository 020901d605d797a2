#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Where updates come from, whose signature they must carry, and whether the
// machine can reach them at all.
struct UpdateSource {
    QString folderUrl;      // ends in "/Feedlark/"; holds ver.dat and <version>.dat
    QByteArray trustedPem;  // the certificate the publisher's must chain to
    QString publisherName;  // the common name of the publisher's certificate
    // Whether the machine has a network address; without one nothing is asked.
    std::function<bool()> hasNetworkAddress;
    // A copy that the package manager installed and updates: nothing is asked.
    bool packageManaged = false;

    // The source this program was built with, asking the machine for its address.
    static UpdateSource builtIn();
};
