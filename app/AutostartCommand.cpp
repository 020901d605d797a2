/*
 * Carries out --autostart and turns the outcome into an exit code: 0 when done, 1 when the entry
 * could not be written or removed, 2 for any other choice. The comparison is exact, so "On" gives
 * 2.
 */
#include "app/AutostartCommand.h"

#include <QCoreApplication>
#include <cstdio>

#include "platform/Autostart.h"

namespace autostartcommand {

int run(const QString& choice) {
    const QString entry = autostart::entryPath();
    // Enabling asks for the application's path, which needs the QCoreApplication that
    // runWithoutWindow() makes beforehand.
    if (choice == QLatin1String("on")) {
        // The executable itself, so that the entry holds whichever way it was started.
        if (!autostart::enable(QCoreApplication::applicationFilePath())) {
            std::fprintf(stderr, "Feedlark: could not write %s\n", qUtf8Printable(entry));
            return 1;
        }
        std::printf("Feedlark will start with the desktop session (%s).\n", qUtf8Printable(entry));
        return 0;
    }
    if (choice == QLatin1String("off")) {
        if (!autostart::disable()) {
            std::fprintf(stderr, "Feedlark: could not remove %s\n", qUtf8Printable(entry));
            return 1;
        }
        std::printf("Feedlark will no longer start with the desktop session.\n");
        return 0;
    }
    std::fprintf(stderr, "Feedlark: --autostart takes 'on' or 'off', not '%s'\n",
                 qUtf8Printable(choice));
    return 2;
}

}  // namespace autostartcommand
