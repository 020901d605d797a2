#pragma once

#include <QStringView>
#include <optional>
#include <vector>

// Cuts the feed text into the pieces the ticker shows and links to. It parses
// no XML: it cuts the text at fixed markers, so that broken and truncated
// feeds still show what they hold. A marker is a start tag of exactly that
// name, with or without attributes ("<item>", "<item rdf:about=...>"); names
// with a prefix ("<dc:title>") or longer names ("<items>") are not markers.
// Markers match letter case exactly. The cost grows linearly with the text.
namespace feedcutter {

struct FeedItem {
    std::optional<QStringView> title;
    std::optional<QStringView> link;
    std::optional<QStringView> description;
};

struct FeedPieces {
    // After the first "<title>" of the whole text: normally the channel's.
    std::optional<QStringView> channelTitle;
    // The first "<link>" before the first item: normally the channel's link.
    std::optional<QStringView> headerLink;
    std::vector<FeedItem> items;
};

// Each piece runs from the end of its start tag to the first of: its end tag,
// the next start tag of the same name, or the end of the enclosing piece (an
// item for its title and link, the whole text for an item).
FeedPieces cut(QStringView text);

}  // namespace feedcutter
