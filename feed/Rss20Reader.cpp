/*
 * Holds no rules of its own: the document element is a plain root, and placement comes from the
 * shared RSS rules.
 */
#include "feed/Rss20Reader.h"

#include "feed/RssElements.h"

feedelements::Role Rss20Reader::rootRole() const {
    return feedelements::Role::Root;
}

std::optional<feedelements::Placement> Rss20Reader::placementOf(
    feedelements::Role parent, const xmlChar* name, feedelements::Vocabulary vocabulary) const {
    return rsselements::placementOf(parent, name, vocabulary);
}
