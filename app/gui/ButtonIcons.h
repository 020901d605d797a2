#pragma once

#include <QIcon>

// The pictures of the two buttons and of the window, drawn at run time so
// that they stay sharp at any scale.
namespace buttonicons {

QIcon exitIcon();
QIcon optionsIcon();
QIcon windowIcon();

}  // namespace buttonicons
