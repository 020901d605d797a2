#include <QApplication>

#include "app/CommandLine.h"
#include "app/frmmain.h"
#include "platform/ProfileStore.h"
#include "platform/ProgramFolder.h"
#include "settings/Settings.h"

int main(int argc, char* argv[]) {
    if (const std::optional<int> exitCode = commandline::runWithoutWindow(argc, argv))
        return *exitCode;
    // The strip places and stacks itself through X11; under Wayland it runs on XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // The scroll sends the X server a column of pixels at a time, where shared
    // memory saves nothing and costs a round trip to the server for each paint.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Feedlark"));
    QApplication::setQuitOnLastWindowClosed(false);

    const QString folder = programfolder::find();
    ProfileStore store(true);
    const Settings settings(store, (folder + QStringLiteral("/settings.dat")).toStdString());
    frmmain window(settings, folder);
    window.load();
    window.show();
    return QApplication::exec();
}
