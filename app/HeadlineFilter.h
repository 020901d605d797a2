#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <vector>

#include "app/HeadlineWords.h"
#include "feed/HeadlineCaptions.h"

class Settings;

// Which headlines of the sources shown make the chain: the reader's age
// limit and word filters, and one story shown once where several sources
// carry it. The strip and `--headlines` both filter here.
namespace headlinefilter {

struct Rules {
    int maxAgeDays = 0;  // items older than this many days are left out; 0: no limit
    std::vector<headlinewords::Term> hide;  // headlines holding one of these are left out
    std::vector<headlinewords::Term> only;  // when set, only headlines holding one are kept
};

// The rules that settings.dat gives: [Load] maxage, hide and only. Without
// these keys nothing is left out.
Rules rulesOf(const Settings& settings);

// The filter of one chain, which takes its sources in the chain's order.
class Filter {
public:
    // `sourceCount`: how many sources the chain shows; with one alone no
    // story can come twice.
    Filter(const Rules& rules, const QDateTime& now, std::size_t sourceCount);

    // Leaves out of one source's headlines those the chain does not show:
    // those older than the age limit (an item without a date stays), those
    // the word filters leave out, and those whose story an earlier source
    // of the chain already shows.
    void apply(std::vector<headlines::Headline>& items);

private:
    bool passesRules(const headlines::Headline& item) const;

    const Rules& m_rules;
    QDateTime m_oldest;  // invalid: no age limit
    bool m_severalSources;
    QSet<QString> m_earlierStories;  // the comparable links and guids of earlier sources
};

}  // namespace headlinefilter
