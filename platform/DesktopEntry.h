#pragma once

#include <QString>

#include "DesktopId.h"

// Desktop entries (freedesktop.org): the menu entry installed with the
// program and the autostart entry written for the user.
namespace desktopentry {

using desktopid::kComment;
using desktopid::kId;

// The value of an Exec key that starts `program` without arguments, quoted
// and escaped so that any path survives both the entry file's escapes and the
// Exec key's own quoting.
QString execValue(const QString& program);

}  // namespace desktopentry
