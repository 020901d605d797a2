/*
 * Links the labels of a chain to the reading state. describe() stores identity and source index in
 * a label while the chain is built; apply() later hands the identities to the state, asks for each
 * mark and rewrites the chain in place. Bold labels, the captions of the sources, get no mark.
 */
#include "app/ChainMarks.h"

#include <QHash>

#include "app/ReadingState.h"

namespace chainmarks {

QString identityOf(const headlines::Headline& item) {
    if (!item.guid.isEmpty())
        return item.guid;
    if (!item.link.isEmpty())
        return item.link;
    return item.caption;
}

QString sourceNameOf(const headlines::FeedHeadlines& feed, const QUrl& address) {
    if (feed.channelTitle && !feed.channelTitle->isEmpty())
        return *feed.channelTitle;
    return address.host();
}

void describe(HeadlineChain::Label& label, const headlines::Headline& item, int source,
              const QString& sourceName) {
    label.source = source;
    label.identity = identityOf(item);
    label.sourceName = sourceName;
    label.summary = item.summary;
    label.published = item.published;
}

namespace {

// An index out of range, such as -1, gives an empty address instead of reading outside the span.
QString addressAt(int source, std::span<const QString> addresses) {
    return source >= 0 && std::size_t(source) < addresses.size() ? addresses[std::size_t(source)]
                                                                 : QString();
}

QString addressOf(const HeadlineChain::Label& label, std::span<const QString> addresses) {
    return addressAt(label.source, addresses);
}

}  // namespace

Mark markOf(const HeadlineChain::Label& label, std::span<const QString> addresses,
            const ReadingState& state) {
    if (label.bold)
        return Mark::None;
    switch (state.markOf(addressOf(label, addresses), label.identity)) {
        case ReadingState::Mark::New:
            return Mark::New;
        case ReadingState::Mark::Read:
            return Mark::Read;
        case ReadingState::Mark::None:
            break;
    }
    return Mark::None;
}

// Expects freshly measured widths: the marker's width is added to what is there, so a second call
// on the same chain would add it again.
void apply(HeadlineChain::Built& chain, std::span<const QString> addresses, ReadingState& state,
           const Options& options) {
    std::vector<HeadlineChain::Label>& labels = chain.labels;
    QHash<int, std::vector<QString>> downloads;
    // Gathers the identities by source, in chain order. A source without headlines gets no entry,
    // so takeDownload() is not called for it.
    for (const HeadlineChain::Label& label : labels) {
        if (!label.bold)
            downloads[label.source].push_back(label.identity);
    }
    // All downloads go in before the first mark is asked for, so the marks below come from the
    // updated state.
    for (auto download = downloads.cbegin(); download != downloads.cend(); ++download)
        state.takeDownload(addressAt(download.key(), addresses), download.value());
    // Closes the gaps in place: if label 1 of 0 to 3 is left out, 2 moves to 1 and 3 to 2, each
    // with its width. `kept` never passes `i`, so no label is overwritten before its turn.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        HeadlineChain::Label& label = labels[i];
        float width = i < chain.widths.size() ? chain.widths[i] : 0.0f;
        const Mark mark = markOf(label, addresses, state);
        if (mark == Mark::Read && options.hideRead)
            continue;
        label.read = mark == Mark::Read;
        label.markedNew = mark == Mark::New && options.markNew;
        if (label.read && options.markRead)
            label.colour = options.readColour;
        if (label.markedNew)
            width += options.markerWidth;
        if (kept != i)
            labels[kept] = std::move(label);
        if (kept < chain.widths.size())
            chain.widths[kept] = width;
        ++kept;
    }
    labels.resize(kept);
    if (chain.widths.size() > kept)
        chain.widths.resize(kept);
}

// Averages each of the three colour bytes by itself, rounding down: 0xFFFFFF and 0x000000 give
// 0x7F7F7F.
std::int32_t halfway(std::int32_t colour, std::int32_t background) {
    std::int32_t mixed = 0;
    for (int shift : {0, 8, 16}) {
        const int a = (colour >> shift) & 0xff;
        const int b = (background >> shift) & 0xff;
        mixed |= ((a + b) / 2) << shift;
    }
    return mixed;
}

}  // namespace chainmarks
