#include "platform/ReducedMotion.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace reducedmotion {

namespace {

bool sessionIs(const QString& desktop) {
    // A list separated by colons, such as "ubuntu:GNOME".
    const QStringList names =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return names.contains(desktop, Qt::CaseInsensitive);
}

std::optional<bool> askGnome() {
    // GNOME keeps the wish in GSettings, whose file only GLib reads; its own
    // command asks it, so that the strip needs no GLib of its own. Asked once
    // at start-up, and only where the motion is not chosen in settings.dat.
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return std::nullopt;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(gsettings, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                              QStringLiteral("enable-animations")});
    constexpr int kLongestWaitMs = 2000;
    if (!process.waitForFinished(kLongestWaitMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return fromGnomeAnimations(process.readAllStandardOutput());
}

}  // namespace

bool askDesktop() {
    if (sessionIs(QStringLiteral("KDE"))) {
        // The user's file comes first, then the system's defaults.
        for (const QString& file : QStandardPaths::locateAll(QStandardPaths::GenericConfigLocation,
                                                             QStringLiteral("kdeglobals")))
            if (const std::optional<bool> wish = fromKdeGlobals(file))
                return *wish;
        return false;
    }
    if (sessionIs(QStringLiteral("GNOME")) || sessionIs(QStringLiteral("Unity")))
        return askGnome().value_or(false);
    return false;
}

}  // namespace reducedmotion
