#pragma once

#include <optional>

#include "feed/FeedElements.h"

// What the RSS formats (0.9x, 1.0, 2.0) share: the channel's and the items'
// elements of the RSS vocabulary, with atom:link and the modules beside them.
namespace rsselements {

// An element inside the root, the channel or an item. Items are found both in
// the channel and beside it: each format reader says where its own stand.
std::optional<feedelements::Placement> placementOf(feedelements::Role parent, const xmlChar* name,
                                                   feedelements::Vocabulary vocabulary);

}  // namespace rsselements
