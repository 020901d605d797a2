#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include "platform/DesktopSession.h"

namespace desktopsession {

bool available() {
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    // A Qt platform chosen by hand that draws elsewhere (offscreen, vnc, the
    // frame buffer) needs neither; X11 and Wayland do. The variable lists
    // fallbacks with ';', each with options after ':'.
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    for (const QByteArray& platform : chosen.split(';')) {
        const QByteArray name = platform.split(':').constFirst().trimmed();
        if (!name.isEmpty() && name != "xcb" && !name.startsWith("wayland"))
            return true;
    }
    return false;
}

void chooseWindowSystem() {
    // The windows place and stack themselves through X11; under Wayland they
    // run on XWayland, and the strip is a layer of the desktop where the
    // compositor offers one (see LayerStrip).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

}  // namespace desktopsession
