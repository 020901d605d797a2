/*
 * Reads the numbered news sources from the settings and adds new ones behind them. Reading goes
 * from 1 to the held count and puts a default in place of a missing name. Both ways of adding take
 * the count inside the settings change and pass it to append(), which writes the new number, fills
 * gaps among the old sources and stores the new ones.
 */
#include "options/NewsSources.h"

#include <algorithm>

#include "platform/ProfileText.h"
#include "settings/Settings.h"

namespace newssources {

// A stored -3 gives 0 and a stored 250 gives 100, so loops up to this count stay short whatever
// the file says.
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

// The cut is made on the UTF-8 bytes, not on characters. `bytes` must live until the result is
// built, as the cut view may point into it.
QString storedName(const QString& name) {
    const QByteArray bytes = name.toUtf8();
    const std::string_view cut =
        profile::cutAsRead(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    return QString::fromUtf8(cut.data(), qsizetype(cut.size()));
}

namespace {

// A stored value never holds a line break, so this default marks a missing key.
constexpr std::string_view kMissing = "\n";

// Leaves a key that has a value alone, so filling gaps does not overwrite what the user stored.
void storeIfMissing(const Settings& settings, const std::string& key, std::string_view value) {
    if (settings.read(keys::kSourceSection, key, kMissing) == kMissing)
        settings.write(keys::kSourceSection, key, value);
}

}  // namespace

// With a count of 2 and three added sources, the number becomes 5, sources 1 and 2 get their
// missing keys, and the new ones become 3, 4 and 5.
void append(const Settings& settings, int count, const QList<Source>& added) {
    // The change is written at once, so the order of the writes only sets
    // where new keys go: the number first, as the list was always stored.
    settings.write(keys::SourceCount, std::to_string(count + added.size()));
    // Once stored, the list's default name is also what menuNames() finds, instead of the menu's
    // own default.
    for (int number = 1; number <= count; ++number) {
        const std::string nameKey = keys::sourceNameKey(number);
        storeIfMissing(settings, nameKey, keys::kListSourceNameDefault);
        storeIfMissing(settings, keys::sourceUrlKey(nameKey), keys::kSourceUrlDefault);
    }
    int number = count;
    for (const Source& source : added) {
        const std::string nameKey = keys::sourceNameKey(++number);
        settings.write(keys::kSourceSection, nameKey, storedName(source.name).toStdString());
        settings.write(keys::kSourceSection, keys::sourceUrlKey(nameKey), source.url.toStdString());
    }
}

// With five sources and a previous count of 3, the last two are added. They go behind what the
// file holds now, even if its count is no longer 3.
bool storeAdded(const Settings& settings, const QList<Source>& sources, int previousCount) {
    return settings.change([&] {
        append(settings, count(settings), sources.mid(previousCount));
        return true;
    });
}

Addition add(const Settings& settings, const Source& source) {
    bool full = false;
    // The count is taken inside the change, so the limit is tested against the same state that
    // append() extends. Returning false gives the change up when the list is full.
    const bool written = settings.change([&] {
        const int sources = count(settings);
        full = sources >= kMaxSources;
        if (!full)
            append(settings, sources, {source});
        return !full;
    });
    // Tested before `written`, which alone could not tell a full list from a failed write.
    if (full)
        return Addition::ListFull;
    return written ? Addition::Added : Addition::NotWritten;
}

}  // namespace newssources
