#pragma once

#include <QList>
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

struct Source {
    QString name;
    QString url;
    bool operator==(const Source&) const = default;
};

// Sources 1 to count(), missing names under `defaultName`.
QList<Source> all(const Settings& settings, std::string_view defaultName);

// Stores `sources` as the whole list: the number first, then each source key
// that does not already hold its value, so that adding a source to a long
// list costs a few writes, not one per key. False when a write failed.
bool store(const Settings& settings, const QList<Source>& sources);

// Stores `sources`, of which those after the first `previousCount` are new:
// their keys go in before the number that counts them, so that a store cut
// short leaves the list as it was. False when a write failed.
bool storeAdded(const Settings& settings, const QList<Source>& sources, int previousCount);

}  // namespace newssources
