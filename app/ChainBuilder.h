#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "app/HeadlineChain.h"
#include "app/HeadlineFilter.h"
#include "app/NewsFeed.h"

// The labels of the sources shown, from their feeds as read: for each source
// its "Updated at" label, then its headlines in feed order. The strip and
// `--headlines` both build their chains here.
namespace chainbuilder {

// The width in twips of a label showing `caption`.
using MeasureWidth = std::function<float(const QString& caption, bool bold)>;

struct Chain {
    HeadlineChain::Built built;
    // By source: whether it was a news feed at all (RSS or Atom).
    std::vector<bool> sourceIsFeed;
};

// Every label in `colour`; widths from `measure`, or 0 without one. The
// headlines are those that `rules` leave at the moment `now`.
Chain build(std::span<const NewsFeed::Text> sources, std::int32_t colour,
            const MeasureWidth& measure = {}, const headlinefilter::Rules& rules = {},
            const QDateTime& now = QDateTime::currentDateTimeUtc());

}  // namespace chainbuilder
