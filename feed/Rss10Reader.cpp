/*
 * Treats the document element as a plain root and hands each placement question unchanged to the
 * shared RSS rules.
 */
#include "feed/Rss10Reader.h"

#include "feed/RssElements.h"

feedelements::Role Rss10Reader::rootRole() const {
    return feedelements::Role::Root;
}

std::optional<feedelements::Placement> Rss10Reader::placementOf(
    feedelements::Role parent, const xmlChar* name, feedelements::Vocabulary vocabulary) const {
    return rsselements::placementOf(parent, name, vocabulary);
}
