/*
 * Flattens the sources into one row of labels: a bold caption for each source, then the headlines
 * left after filtering. Widths are measured last, one for each label in the same order, because
 * chainmarks::apply() pairs the two lists by index.
 */
#include "app/ChainBuilder.h"

#include "app/ChainMarks.h"
#include "app/UpdatedAtCaption.h"

namespace chainbuilder {

Chain build(std::span<const NewsFeed::Text> sources, std::int32_t colour,
            const MeasureWidth& measure, const headlinefilter::Rules& rules, const QDateTime& now) {
    Chain chain;
    headlinefilter::Filter filter(rules, now, sources.size());
    std::vector<HeadlineChain::Label>& labels = chain.built.labels;
    for (const NewsFeed::Text& text : sources) {
        const headlines::FeedHeadlines& feed = text.feed;
        // A copy, because the filter works on the list in place and the sources are const.
        std::vector<headlines::Headline> items = feed.items;
        filter.apply(items);
        chain.sourceIsFeed.push_back(feed.isFeed);
        const int source = int(chain.sourceIsFeed.size()) - 1;
        labels.push_back({updatedAtCaption(text), feed.channelLink, true, colour});
        // The caption gets its source but no identity here; chainmarks knows it by `bold` and
        // leaves it unmarked.
        labels.back().source = source;
        const QString sourceName = chainmarks::sourceNameOf(feed, text.address);
        for (const headlines::Headline& item : items) {
            labels.push_back({item.caption, item.link, false, colour});
            chainmarks::describe(labels.back(), item, source, sourceName);
        }
    }
    chain.built.widths.reserve(labels.size());
    for (const HeadlineChain::Label& label : labels)
        chain.built.widths.push_back(measure ? measure(label.caption, label.bold) : 0.0f);
    return chain;
}

}  // namespace chainbuilder
