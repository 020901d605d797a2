#pragma once

#include <libxml/xmlstring.h>

#include <QString>
#include <cstring>
#include <optional>

// What the readers of every feed format share: where an element's name comes
// from, and what an element is to the reader of headlines.
namespace feedelements {

inline bool equals(const xmlChar* a, const char* b) {
    return a && std::strcmp(reinterpret_cast<const char*>(a), b) == 0;
}

// Where an element's name comes from: its namespace, or, where a feed uses a
// prefix without declaring it, the prefix that everyone uses for it.
enum class Vocabulary { Rss, Atom, DublinCore, Media, Content, Itunes, Xhtml, Other };

Vocabulary vocabularyOf(const xmlChar* ns, const xmlChar* prefix);

// What an element is to the reader.
enum class Role {
    Root,
    Channel,  // RSS <channel>; the Atom <feed> is the root and its own channel
    Item,     // RSS <item>, Atom <entry>
    Title,
    OtherTitle,  // dc:title, media:title: the title of an item without <title>
    Link,        // RSS <link>, its text
    AtomLink,    // Atom <link>, in Atom feeds and in RSS ones: its attributes
    Guid,
    Date,         // pubDate, dc:date, Atom's published and updated
    StandIn,      // text that stands in for a missing title: a description, a content
    MediaGroup,   // media:group, media:content, which hold a media:title
    InsideField,  // an element inside a title or description
    Skipped,      // an element that is read no further, and what it holds
};

// The other titles of an item, in the order they stand in for <title>.
enum OtherTitle { kDublinCoreTitle, kMediaTitle, kOtherTitleCount };

// The texts that stand in for a missing title, in the order they are tried.
enum StandIn {
    kDescription,     // RSS <description>
    kContentEncoded,  // content:encoded, <fullitem>
    kBody,            // xhtml:body, <body>
    kSummary,         // Atom <summary>
    kContent,         // Atom <content>
    kItunesSummary,
    kStandInCount
};

// The dates of an item, in the order they are tried: when it came out, else
// when it last changed.
enum DateKind { kPublished, kUpdated, kDateCount };

// What a guid or id is to the reader: an RSS guid that is a permalink stands
// in for a missing link; every one names the item.
enum GuidUse { kGuidLink, kGuidOnly };

struct Placement {
    Role role;
    int slot = 0;  // which other title or stand-in
};

enum class TextKind { Plain, Html, Xhtml };

// The attributes of a start tag, as libxml2's SAX2 interface hands them on.
struct Attributes {
    const xmlChar** values;  // five pointers each: name, prefix, namespace, value, value end
    int count;

    // The value of the attribute `name` in namespace `ns` (none: no namespace),
    // or an empty text.
    QString value(const char* name, const xmlChar* ns = nullptr) const;
};

// The fields that the common modules give an item, in any format: Dublin
// Core, Media RSS, content:encoded, iTunes, XHTML bodies, and Atom's summary
// and content.
std::optional<Placement> moduleFieldOf(const xmlChar* name, Vocabulary vocabulary);

}  // namespace feedelements
