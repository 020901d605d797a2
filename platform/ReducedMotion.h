#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Whether the user's desktop asks programs to keep motion down: GNOME's
// "enable-animations" turned off, KDE's animation speed set to instant.
namespace reducedmotion {

// Asks the desktop that runs the session (XDG_CURRENT_DESKTOP); false where
// it says nothing or cannot be asked.
bool askDesktop();
// The desktop's answer, asked once: the strip and the settings window both
// want it at start-up, and asking GNOME starts a program.
bool wanted();

// The readings, apart for the tests. `kdeglobals`: the path of KDE's global
// settings file; an absent file or key says nothing.
std::optional<bool> fromKdeGlobals(const QString& kdeglobals);
// `answer`: what `gsettings get org.gnome.desktop.interface enable-animations`
// printed.
std::optional<bool> fromGnomeAnimations(const QByteArray& answer);

}  // namespace reducedmotion
