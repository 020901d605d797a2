// A system whose window system the program does not know: Qt's platform
// plugin finds the display itself, and says so when there is none.
#include "platform/DesktopSession.h"

namespace desktopsession {

bool available() {
    return true;
}

void chooseWindowSystem() {}

}  // namespace desktopsession
