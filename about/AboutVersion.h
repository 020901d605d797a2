#pragma once

#include <QString>

// The two texts of the about window made from the stored version.
namespace aboutversion {

// "v" with the first two parts of a dotted version: "1.0.1" gives "v1.0". A
// version without a dot shows whole: "2" gives "v2".
QString versionCaption(const QString& version);

// "Build " and the whole version: "Build 1.0.1".
QString buildCaption(const QString& version);

}  // namespace aboutversion
