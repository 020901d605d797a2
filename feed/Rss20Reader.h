#pragma once

#include "feed/FormatReader.h"

// RSS 0.91, 0.92 and 2.0: <rss> holds one <channel>, and the channel holds
// its title, its link and the items. An item written directly in <rss>, with
// the channel left out, is read as well.
class Rss20Reader : public FormatReader {
public:
    feedelements::Role rootRole() const override;
    std::optional<feedelements::Placement> placementOf(
        feedelements::Role parent, const xmlChar* name,
        feedelements::Vocabulary vocabulary) const override;
};
