/*
 * Works out which sources are shown from two settings, the list of chosen numbers and the current
 * source, and stores a new choice. chosenNumbers() cleans the stored list; when nothing is left of
 * it, numbers() and sources() fall back to the current source. sources() adds the address and
 * cache name of each.
 */
#include "options/ShownSources.h"

#include <QStringList>
#include <algorithm>
#include <optional>

#include "options/NewsSources.h"
#include "settings/Settings.h"

namespace shownsources {

namespace {

// nullopt when the stored value is not a small integer; the number is not checked against the
// length of the list.
std::optional<int> currentNumber(const Settings& settings) {
    const std::optional<std::int16_t> number =
        settings::toSmallInteger(settings.read(keys::CurrentSource));
    if (!number)
        return std::nullopt;
    return *number;
}

// The numbers of [Load] "sources" that name a source of the list, in list order.
std::vector<int> chosenNumbers(const Settings& settings) {
    const int count = newssources::count(settings);
    std::vector<int> numbers;
    // Our own key, read whole: a hundred sources take some 300 bytes.
    const QString list = settings::toQString(settings.readWhole(keys::ShownSources));
    // With 5 sources, "3, 1,x,9,3" gives 1 and 3: "x" is no number, 9 is out of range, and the
    // second 3 goes below.
    for (const QString& item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const int number = item.trimmed().toInt(&isNumber);
        if (isNumber && number >= 1 && number <= count)
            numbers.push_back(number);
    }
    std::sort(numbers.begin(), numbers.end());
    // std::unique drops only equal neighbours, so the sorting has to come first.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

}  // namespace

std::vector<int> numbers(const Settings& settings) {
    std::vector<int> chosen = chosenNumbers(settings);
    if (!chosen.empty())
        return chosen;
    return {currentNumber(settings).value_or(0)};
}

bool store(const Settings& settings, const std::vector<int>& numbers) {
    QStringList list;
    for (int number : numbers)
        list << QString::number(number);
    // Without a current number the comparison is false, so a single choice is then stored as a
    // number.
    const bool currentAlone = numbers.size() == 1 && numbers.front() == currentNumber(settings);
    const std::string value =
        currentAlone ? std::string() : list.join(QLatin1Char(',')).toStdString();
    // An unchanged value counts as success without a write.
    if (settings.readWhole(keys::ShownSources) == value)
        return true;
    return settings.write(keys::ShownSources, value);
}

QString currentCacheName() {
    return QStringLiteral("feed.xml");
}

QString cacheName(int number) {
    return QStringLiteral("feed%1.xml").arg(number);
}

std::vector<Source> sources(const Settings& settings) {
    const std::optional<int> current = currentNumber(settings);
    const std::vector<int> chosen = chosenNumbers(settings);
    // The current source alone is read as it always was, whatever [Load]
    // "feed" holds.
    if (chosen.empty() || (chosen.size() == 1 && chosen.front() == current))
        return {{current.value_or(0), settings::toQString(settings.currentSourceUrl()),
                 currentCacheName()}};
    std::vector<Source> shown;
    // The current source keeps feed.xml wherever it stands: with 2 current and 1, 2 and 5 chosen,
    // the names are feed1.xml, feed.xml and feed5.xml.
    for (int number : chosen)
        shown.push_back({number, newssources::url(settings, number),
                         number == current ? currentCacheName() : cacheName(number)});
    return shown;
}

}  // namespace shownsources
