/*
 * Picks the data folder from the state of the executable's folder, tested anew on each call, and
 * creates folders on request.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

namespace programfolder {

QString find() {
    const QString executableFolder = QCoreApplication::applicationDirPath();
    if (!isInstalledCopy())
        return executableFolder;
    // This path is built from the organization and application names, so they must be set before
    // the call.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString make(const QString& folder) {
    std::error_code error;
    // A folder that already exists is no error, and this overload reports file system failures
    // without throwing.
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    return error ? QString::fromLocal8Bit(error.message().c_str()) : QString();
}

// The mark counts even for root, who could write the folder.
bool isInstalledCopy() {
    const QString executableFolder = QCoreApplication::applicationDirPath();
    return QFile::exists(executableFolder + QLatin1Char('/') + QLatin1String(kInstalledMark)) ||
           !isWritable(executableFolder);
}

}  // namespace programfolder
