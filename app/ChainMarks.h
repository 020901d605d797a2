#pragma once

#include <QString>
#include <QUrl>
#include <cstdint>
#include <span>

#include "app/HeadlineChain.h"
#include "feed/HeadlineCaptions.h"

class ReadingState;

// The reading marks of a chain: which headlines are new and which read, as
// the reading state (seen.dat) knows them.
namespace chainmarks {

// What names an item across downloads: its guid or Atom id, else its link,
// else its caption.
QString identityOf(const headlines::Headline& item);

// What the summary calls a source: its channel title, else the host it
// comes from.
QString sourceNameOf(const headlines::FeedHeadlines& feed, const QUrl& address);

// Gives headline `label` of source `source` what the marks and the summary
// take from `item`.
void describe(HeadlineChain::Label& label, const headlines::Headline& item, int source,
              const QString& sourceName);

struct Options {
    bool markNew = true;
    bool markRead = true;
    bool hideRead = false;
    std::int32_t readColour = 0;
    float markerWidth = 0;  // twips that the mark of a new headline adds
};

// The downloads of `addresses` (by source index) are taken into `state`, and
// the headlines marked as it knows them: new ones marked (and as much wider),
// read ones in the read colour, or left out with `hideRead`.
void apply(HeadlineChain::Built& chain, std::span<const QString> addresses, ReadingState& state,
           const Options& options);

// The mark of `label`, of a chain built from `addresses`, as the state knows
// it now; nothing is taken into it.
enum class Mark { None, New, Read };
Mark markOf(const HeadlineChain::Label& label, std::span<const QString> addresses,
            const ReadingState& state);

// A colour halfway between `colour` and `background` (as the settings store
// colours): the colour of read headlines.
std::int32_t halfway(std::int32_t colour, std::int32_t background);

}  // namespace chainmarks
