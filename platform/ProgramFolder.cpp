#include "platform/ProgramFolder.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace programfolder {
namespace {

QString& overrideFolder() {
    static QString folder;
    return folder;
}

unsigned& changes() {
    static unsigned count = 0;
    return count;
}

QString resolve() {
    const QString executableFolder = QCoreApplication::applicationDirPath();
    if (::access(QFile::encodeName(executableFolder).constData(), W_OK) == 0)
        return executableFolder;
    const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(perUser);
    return perUser;
}

}  // namespace

const QString& path() {
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    static const QString resolved = resolve();
    return resolved;
}

QString file(const QString& name) {
    return path() + QLatin1Char('/') + name;
}

void setOverride(const QString& folder) {
    overrideFolder() = folder;
    ++changes();
}

unsigned generation() {
    return changes();
}

}  // namespace programfolder
