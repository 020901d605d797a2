#include "app/ChainBuilder.h"

#include "app/UpdatedAtCaption.h"
#include "feed/FeedReading.h"

namespace chainbuilder {

Chain build(std::span<const NewsFeed::Text> sources, std::int32_t colour,
            const MeasureWidth& measure, const headlinefilter::Rules& rules, const QDateTime& now) {
    Chain chain;
    headlinefilter::Filter filter(rules, now, sources.size());
    std::vector<HeadlineChain::Label>& labels = chain.built.labels;
    for (const NewsFeed::Text& text : sources) {
        headlines::FeedHeadlines feed = headlines::readFeed(text.bytes, text.address);
        filter.apply(feed.items);
        chain.sourceIsFeed.push_back(feed.isFeed);
        labels.push_back({updatedAtCaption(text, feed), feed.channelLink, true, colour});
        for (const headlines::Headline& item : feed.items)
            labels.push_back({item.caption, item.link, false, colour});
    }
    chain.built.widths.reserve(labels.size());
    for (const HeadlineChain::Label& label : labels)
        chain.built.widths.push_back(measure ? measure(label.caption, label.bold) : 0.0f);
    return chain;
}

}  // namespace chainbuilder
