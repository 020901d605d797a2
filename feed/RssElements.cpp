/*
 * Decides from the parent's role, an element's name and its vocabulary what the element means, and
 * gives nothing for one that is not wanted. The tests in placementOf run in a fixed order, and
 * itemFieldOf is asked last, for items alone. No state is kept between calls.
 */
#include "feed/RssElements.h"

namespace rsselements {

using feedelements::equals;
using feedelements::Placement;
using feedelements::Role;
using feedelements::Vocabulary;

namespace {

// The item fields of the RSS vocabulary that can stand in for a title or
// give a link.
std::optional<Placement> itemFieldOf(const xmlChar* name) {
    if (equals(name, "description"))
        return Placement{Role::StandIn, feedelements::kDescription};
    if (equals(name, "guid"))
        return Placement{Role::Guid, feedelements::kGuidLink};
    if (equals(name, "fullitem"))
        return Placement{Role::StandIn, feedelements::kContentEncoded};
    if (equals(name, "body"))
        return Placement{Role::StandIn, feedelements::kBody};
    if (equals(name, "pubDate"))
        return Placement{Role::Date, feedelements::kPublished};
    return std::nullopt;
}

}  // namespace

std::optional<Placement> placementOf(Role parent, const xmlChar* name, Vocabulary vocabulary) {
    const bool inItem = parent == Role::Item;
    // Stands before the next test because that one returns for whatever is not RSS. Directly under
    // the root an Atom link falls through to it and gets no placement.
    if (vocabulary == Vocabulary::Atom && equals(name, "link") && parent != Role::Root)
        return Placement{Role::AtomLink};
    if (vocabulary != Vocabulary::Rss) {
        // A channel without a title of its own may name itself in Dublin Core.
        if (parent == Role::Channel && vocabulary == Vocabulary::DublinCore &&
            equals(name, "title"))
            return Placement{Role::OtherTitle, feedelements::kDublinCoreTitle};
        return inItem ? feedelements::moduleFieldOf(name, vocabulary) : std::nullopt;
    }
    // Tested before the parent is looked at, so an item is found beside the channel as well as in
    // it.
    if (equals(name, "item"))
        return Placement{Role::Item};
    if (parent == Role::Root) {
        if (equals(name, "channel"))
            return Placement{Role::Channel};
        return std::nullopt;
    }
    if (equals(name, "title"))
        return Placement{Role::Title};
    if (equals(name, "link"))
        return Placement{Role::Link};
    return inItem ? itemFieldOf(name) : std::nullopt;
}

}  // namespace rsselements
