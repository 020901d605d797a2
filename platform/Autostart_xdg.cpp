#include "platform/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/DesktopEntry.h"

namespace autostart {
namespace {

// The XDG base directory rule: $XDG_CONFIG_HOME when it is an absolute path,
// ~/.config otherwise.
QString configHome() {
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured;
    return QDir::homePath() + QStringLiteral("/.config");
}

}  // namespace

QString entryPath() {
    return configHome() + QStringLiteral("/autostart/") + QLatin1String(desktopentry::kId) +
           QStringLiteral(".desktop");
}

bool enable(const QString& program) {
    const QString path = entryPath();
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString entry =
        QStringLiteral(
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Feedlark\n"
            "Comment=%3\n"
            "Exec=%1\n"
            "Icon=%2\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n")
            .arg(desktopentry::execValue(program), QLatin1String(desktopentry::kId),
                 QString::fromUtf8(desktopentry::kComment));
    file.write(entry.toUtf8());
    return file.commit();
}

bool disable() {
    const QString path = entryPath();
    return !QFileInfo::exists(path) || QFile::remove(path);
}

}  // namespace autostart
