#include "options/NewsSources.h"

#include <algorithm>

#include "settings/Settings.h"

namespace newssources {

int count(const Settings& settings) {
    return std::clamp(int(settings.readSmallInteger(keys::SourceCount)), 0, kMaxSources);
}

QString name(const Settings& settings, int number, std::string_view defaultName) {
    return settings::toQString(
        settings.read(keys::kSourceSection, keys::sourceNameKey(number), defaultName));
}

QString url(const Settings& settings, int number) {
    return settings::toQString(settings.sourceUrl(keys::sourceNameKey(number)));
}

QStringList menuNames(const Settings& settings) {
    QStringList names;
    const int sources = count(settings);
    for (int number = 1; number <= sources; ++number)
        names << name(settings, number, keys::kMenuSourceNameDefault);
    return names;
}

QList<Source> all(const Settings& settings, std::string_view defaultName) {
    QList<Source> list;
    const int sources = count(settings);
    for (int number = 1; number <= sources; ++number)
        list.append({name(settings, number, defaultName), url(settings, number)});
    return list;
}

namespace {

bool storeKey(const Settings& settings, const std::string& key, const QString& value) {
    const std::string text = value.toStdString();
    // A stored value never holds a line break, so this default marks a missing key.
    if (settings.read(keys::kSourceSection, key, "\n") == text)
        return true;
    return settings.write(keys::kSourceSection, key, text);
}

}  // namespace

bool store(const Settings& settings, const QList<Source>& sources) {
    bool stored = settings.write(keys::SourceCount, std::to_string(sources.size()));
    for (int number = 1; number <= int(sources.size()); ++number) {
        const std::string nameKey = keys::sourceNameKey(number);
        stored = storeKey(settings, nameKey, sources[number - 1].name) && stored;
        stored = storeKey(settings, keys::sourceUrlKey(nameKey), sources[number - 1].url) && stored;
    }
    return stored;
}

bool storeAdded(const Settings& settings, const QList<Source>& sources, int previousCount) {
    for (int number = previousCount + 1; number <= int(sources.size()); ++number) {
        const std::string nameKey = keys::sourceNameKey(number);
        if (!storeKey(settings, nameKey, sources[number - 1].name) ||
            !storeKey(settings, keys::sourceUrlKey(nameKey), sources[number - 1].url))
            return false;
    }
    return store(settings, sources);
}

}  // namespace newssources
