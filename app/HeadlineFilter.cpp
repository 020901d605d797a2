#include "app/HeadlineFilter.h"

#include <QHash>
#include <algorithm>

#include "app/StoryLinks.h"
#include "settings/Settings.h"

namespace headlinefilter {
namespace {

// A spin box's worth: more than ten years is no limit anyone means.
constexpr int kMaxAgeDays = 3650;

// What names an item's story across sources. A link that several items of
// the same feed share (a site's home page given to every episode) names none
// of them, nor does a guid shared so, which is a fault of that feed.
std::vector<QStringList> storyKeysOf(const std::vector<headlines::Headline>& items) {
    QHash<QString, int> uses;
    std::vector<QStringList> keys(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].link.isEmpty())
            keys[i] << u'L' + storylinks::comparableLink(items[i].link);
        if (storylinks::isGlobalGuid(items[i].guid))
            keys[i] << u'G' + items[i].guid;
        for (const QString& key : keys[i])
            ++uses[key];
    }
    for (QStringList& itemKeys : keys)
        itemKeys.removeIf([&uses](const QString& key) { return uses.value(key) > 1; });
    return keys;
}

}  // namespace

Rules rulesOf(const Settings& settings) {
    Rules rules;
    bool isNumber = false;
    const int days =
        settings::toQString(settings.read(keys::MaxAgeDays)).trimmed().toInt(&isNumber);
    if (isNumber && days > 0)
        rules.maxAgeDays = std::min(days, kMaxAgeDays);
    rules.hide = headlinewords::termsOf(settings::toQString(settings.readWhole(keys::HideWords)));
    rules.only = headlinewords::termsOf(settings::toQString(settings.readWhole(keys::OnlyWords)));
    return rules;
}

Filter::Filter(const Rules& rules, const QDateTime& now, std::size_t sourceCount)
    : m_rules(rules), m_severalSources(sourceCount > 1) {
    if (rules.maxAgeDays > 0)
        m_oldest = now.addDays(-rules.maxAgeDays);
}

bool Filter::passesRules(const headlines::Headline& item) const {
    if (m_oldest.isValid() && item.published.isValid() && item.published < m_oldest)
        return false;
    if (m_rules.hide.empty() && m_rules.only.empty())
        return true;
    const QStringList words = headlinewords::wordsOf(item.caption);
    if (headlinewords::holdsAny(words, m_rules.hide))
        return false;
    return m_rules.only.empty() || headlinewords::holdsAny(words, m_rules.only);
}

void Filter::apply(std::vector<headlines::Headline>& items) {
    if (!m_severalSources) {
        std::erase_if(items,
                      [this](const headlines::Headline& item) { return !passesRules(item); });
        return;
    }
    // The keys are those of the whole feed, whatever the rules leave of it.
    const std::vector<QStringList> keys = storyKeysOf(items);
    const auto shownEarlier = [this](const QString& key) { return m_earlierStories.contains(key); };
    std::vector<headlines::Headline> shown;
    QSet<QString> stories;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!passesRules(items[i]) || std::any_of(keys[i].begin(), keys[i].end(), shownEarlier))
            continue;
        for (const QString& key : keys[i])
            stories.insert(key);
        shown.push_back(std::move(items[i]));
    }
    // Items of one feed never hide one another: the feed lists what it means to.
    m_earlierStories.unite(stories);
    items = std::move(shown);
}

}  // namespace headlinefilter
