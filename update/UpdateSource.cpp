#include "update/UpdateSource.h"

#include "BuildSettings.h"

UpdateSource UpdateSource::builtIn() {
    return {QString::fromUtf8(buildsettings::kUpdateUrl),
            QByteArray(buildsettings::kPublisherCertificate),
            QString::fromUtf8(buildsettings::kPublisherName)};
}
