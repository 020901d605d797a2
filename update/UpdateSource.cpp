/*
 * Builds the source from the build settings; the installed-copy question is answered at once, the
 * network address only when the stored function is called.
 */
#include "update/UpdateSource.h"

#include "BuildSettings.h"
#include "platform/ProgramFolder.h"
#include "update/LocalAddress.h"

UpdateSource UpdateSource::builtIn() {
    return {QString::fromUtf8(buildsettings::kUpdateUrl),
            QByteArray(buildsettings::kPublisherCertificate),
            QString::fromUtf8(buildsettings::kPublisherName),
            [] { return localaddress::LocalIP() != QLatin1String(localaddress::kNoNetwork); },
            programfolder::isInstalledCopy()};
}
