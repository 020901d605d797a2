#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace programfolder {

QString find() {
    const QString executableFolder = QCoreApplication::applicationDirPath();
    if (isWritable(executableFolder))
        return executableFolder;
    const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(perUser);
    return perUser;
}

}  // namespace programfolder
