/*
 * Makes both captions by plain string work; the parts are not checked to be numbers, and an empty
 * version gives just "v" and "Build ".
 */
#include "about/AboutVersion.h"

#include <QStringList>

namespace aboutversion {

QString versionCaption(const QString& version) {
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return QLatin1Char('v') + version;
    return QLatin1Char('v') + parts[0] + QLatin1Char('.') + parts[1];
}

QString buildCaption(const QString& version) {
    return QStringLiteral("Build ") + version;
}

}  // namespace aboutversion
