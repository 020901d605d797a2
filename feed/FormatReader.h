#pragma once

#include <optional>

#include "feed/FeedElements.h"

// The rules of one feed format: which of its elements hold the channel, the
// items and their fields. The root element names the format (formatReaderOf);
// the reader of headlines then asks its format where each element stands.
class FormatReader {
public:
    virtual ~FormatReader() = default;

    // What the root element is: the RSS root holds the channel, the Atom feed
    // is its own channel.
    virtual feedelements::Role rootRole() const = 0;

    // What an element inside the root, the channel or an item (`parent`) is,
    // or nothing when the reader skips it.
    virtual std::optional<feedelements::Placement> placementOf(
        feedelements::Role parent, const xmlChar* name,
        feedelements::Vocabulary vocabulary) const = 0;
};

// The reader of the format that a root element starts, or nullptr when it
// starts no feed (an HTML page, an unknown document).
const FormatReader* formatReaderOf(const xmlChar* name, feedelements::Vocabulary vocabulary,
                                   const xmlChar* ns);
