#pragma once

#include "feed/FormatReader.h"

// RSS 0.90 and 1.0, the RDF formats: <rdf:RDF> holds the <channel> and,
// beside it, the items (the channel only lists them in <items>). Items that
// a producer put inside the channel are read as well, and so are the RSS 2.0
// fields (guid) that producers mix into their items.
class Rss10Reader : public FormatReader {
public:
    feedelements::Role rootRole() const override;
    std::optional<feedelements::Placement> placementOf(
        feedelements::Role parent, const xmlChar* name,
        feedelements::Vocabulary vocabulary) const override;
};
