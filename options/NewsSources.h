#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <string_view>

class Settings;

// The news sources kept in [Feed] of the settings file: "num" sources, source
// n with its name under key n and its address under key n followed by "a".
namespace newssources {

// The most sources that the menu and the source list show: a menu of
// thousands of entries cannot be used.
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

// The name of a source as it is stored: cut as a read would cut it, so that
// what is kept is what comes back.
QString storedName(const QString& name);

// Inside a change of the settings file (Settings::change()): stores `added`
// after the first `count` sources, their keys first, then the number that
// counts them. Sources among the first `count` that have no keys get those
// the source list shows for them, its defaults.
void append(const Settings& settings, int count, const QList<Source>& added);

// Adds the sources that follow the first `previousCount` of `sources` after
// the sources of the settings file as it is now, in one change of the file.
// False when it could not be written.
bool storeAdded(const Settings& settings, const QList<Source>& sources, int previousCount);

enum class Addition { Added, ListFull, NotWritten };
// Adds a source after the sources of the settings file as it is now, in one
// change of the file.
Addition add(const Settings& settings, const Source& source);

}  // namespace newssources
