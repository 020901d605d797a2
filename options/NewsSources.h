#pragma once

#include <QString>
#include <QStringList>
#include <string_view>

class Settings;

// The news sources kept in [Feed] of the settings file: "num" sources, source
// n with its name under key n and its address under key n followed by "a".
namespace newssources {

// The most sources that the menu and the source list show. A menu of
// thousands of entries cannot be used, and adding a source rewrites every
// source key, so the list stays small enough for both.
inline constexpr int kMaxSources = 100;

// [Feed] "num" as a 16-bit integer (the default when it is not one), none
// when it is negative, held to kMaxSources.
int count(const Settings& settings);

QString name(const Settings& settings, int number, std::string_view defaultName);
QString url(const Settings& settings, int number);

// The names of sources 1 to count(), missing ones under the menu's default name.
QStringList menuNames(const Settings& settings);

}  // namespace newssources
