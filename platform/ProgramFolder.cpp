#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace programfolder {

QString find() {
    const QString executableFolder = QCoreApplication::applicationDirPath();
    if (!isInstalledCopy())
        return executableFolder;
    const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(perUser);
    return perUser;
}

// The mark counts even for root, who could write the folder.
bool isInstalledCopy() {
    const QString executableFolder = QCoreApplication::applicationDirPath();
    return QFile::exists(executableFolder + QLatin1Char('/') + QLatin1String(kInstalledMark)) ||
           !isWritable(executableFolder);
}

}  // namespace programfolder
