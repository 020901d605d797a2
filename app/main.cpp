#include <QApplication>

#include "app/frmmain.h"

int main(int argc, char* argv[]) {
    // The strip places and stacks itself through X11; under Wayland it runs on XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Feedlark"));
    QApplication::setQuitOnLastWindowClosed(false);

    frmmain window;
    window.load();
    window.show();
    return QApplication::exec();
}
