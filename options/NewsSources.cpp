#include "options/NewsSources.h"

#include <algorithm>

#include "settings/Settings.h"

namespace newssources {

int count() {
    return std::clamp(int(settings::readSmallInteger(keys::SourceCount)), 0, kMaxSources);
}

QString name(int number, std::string_view defaultName) {
    return settings::toQString(
        settings::read(keys::kSourceSection, keys::sourceNameKey(number), defaultName));
}

QString url(int number) {
    return settings::toQString(settings::read(keys::kSourceSection,
                                              keys::sourceUrlKey(keys::sourceNameKey(number)),
                                              keys::kSourceUrlDefault));
}

QStringList menuNames() {
    QStringList names;
    const int sources = count();
    for (int number = 1; number <= sources; ++number)
        names << name(number, keys::kMenuSourceNameDefault);
    return names;
}

}  // namespace newssources
