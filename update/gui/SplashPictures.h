#pragma once

#include <QImage>

// The two pictures of the update splash: white lettering on a blue gradient,
// 300 x 150 pixels, drawn here rather than shipped as files.
namespace splashpictures {

inline constexpr int kWidth = 300;
inline constexpr int kHeight = 150;

// Asks the user to wait while a new installation file is downloaded and started.
QImage newInstallation();
// Asks the user to wait while updates are downloaded and installed.
QImage programUpdate();

}  // namespace splashpictures
