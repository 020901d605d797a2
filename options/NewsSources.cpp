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

}  // namespace newssources
