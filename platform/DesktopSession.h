#pragma once

// Whether a window can be shown: the strip needs a desktop session, which
// tells its programs where to draw through the environment. Without one Qt
// would end the program with an abort of its own.
namespace desktopsession {

bool available();

// Asks Qt, before the application object is made, for the window system that
// the program's platform code speaks to, unless the user chose one.
void chooseWindowSystem();

}  // namespace desktopsession
