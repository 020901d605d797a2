#include <QApplication>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "app/WorkerProcess.h"
#include "app/gui/StripAccessible.h"
#include "app/gui/frmmain.h"
#include "platform/DesktopSession.h"
#include "platform/InstanceLock.h"
#include "platform/ProfileStore.h"
#include "platform/ProgramFolder.h"
#include "platform/TerminationSignal.h"
#include "settings/Settings.h"
#include "update/gui/StartUpdateCheck.h"

namespace {

// The restart after "OK" and the installer start a new strip while the old
// one is still ending; a strip that runs on after this time is another one.
constexpr std::chrono::seconds kWaitForRunningStrip{10};

// The commands that read feeds or OPML run in the worker executable, which
// links the readers: it takes over this process, so that their output and
// exit codes are the worker's.
int handToWorker(int argc, char* argv[], const QString& folder) {
    QStringList arguments{folder};
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    WorkerProcess::replaceProcessWith(QStringLiteral("command"), arguments);
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (const std::optional<int> exitCode = commandline::runWithoutWindow(
            argc, argv, [argc, argv](const commandline::Request&, const QString& folder) {
                return handToWorker(argc, argv, folder);
            }))
        return *exitCode;

    desktopsession::chooseWindowSystem();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Feedlark"));
    QApplication::setQuitOnLastWindowClosed(false);

    const QString folder = programfolder::find();
    if (const QString problem = programfolder::make(folder); !problem.isEmpty()) {
        std::fprintf(stderr, "Feedlark: cannot make the data folder %s: %s\n",
                     qUtf8Printable(folder), qUtf8Printable(problem));
        return 1;
    }
    // One strip per program folder: two would share, and fight over, its files.
    const std::unique_ptr<InstanceLock> lock = InstanceLock::hold(folder, kWaitForRunningStrip);
    if (!lock) {
        std::fprintf(stderr, "Feedlark: a Feedlark strip already runs from %s\n",
                     qUtf8Printable(folder));
        return 1;
    }

    ProfileStore store(true);
    const Settings settings(store, (folder + QStringLiteral("/settings.dat")).toStdString());
    // The update check runs beside the strip, which shows at once with the
    // cached headlines; it takes over only when it hands over to an update.
    const std::unique_ptr<MakeSure> updateCheck = checkForUpdateAtStart(settings, folder);
    stripaccessible::install();
    frmmain window(settings, folder);
    terminationsignal::onTerminate(&window, [&window] { window.saveReadingState(); });
    window.load();
    if (!window.drawnOnLayer())
        window.show();
    return QApplication::exec();
}
