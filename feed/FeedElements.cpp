/*
 * Classifies feed elements in two steps that keep no state. vocabularyOf turns a namespace, or a
 * prefix left undeclared, into a Vocabulary; moduleFieldOf then looks up the local name within
 * that vocabulary and gives the element's role and slot. Attributes::value serves the same readers
 * by searching the flat attribute array of a start tag.
 */
#include "feed/FeedElements.h"

#include <QByteArrayView>
#include <utility>

#include "feed/AtomReader.h"
#include "feed/SaxAttribute.h"

namespace feedelements {
namespace {

bool equalsEither(const xmlChar* a, const char* b, const char* c) {
    return equals(a, b) || equals(a, c);
}

// RSS elements have no namespace, except in RSS 0.90 and 1.0 (and a few RSS
// 2.0 feeds that give themselves one).
bool isRssNamespace(const xmlChar* ns) {
    return !ns || *ns == 0 || equals(ns, "http://purl.org/rss/1.0/") ||
           equals(ns, "http://my.netscape.com/rdf/simple/0.9/") ||
           equals(ns, "http://backend.userland.com/rss2");
}

// The RSS test comes first and takes a null or empty namespace, so an unprefixed element of a
// plain RSS feed ends there. A namespace that matches nothing gives Other, which keeps its
// elements from passing for RSS ones of the same name.
Vocabulary vocabularyOfNamespace(const xmlChar* ns) {
    if (isRssNamespace(ns))
        return Vocabulary::Rss;
    if (atomreader::isAtomNamespace(ns))
        return Vocabulary::Atom;
    if (equalsEither(ns, "http://purl.org/dc/elements/1.1/", "http://purl.org/dc/elements/1.0/"))
        return Vocabulary::DublinCore;
    if (equalsEither(ns, "http://search.yahoo.com/mrss/", "http://search.yahoo.com/mrss"))
        return Vocabulary::Media;
    if (equals(ns, "http://purl.org/rss/1.0/modules/content/"))
        return Vocabulary::Content;
    // Compared without regard to letter case, unlike the other namespaces spelled out here:
    // "DTDs/Podcast-1.0.dtd" matches too.
    if (ns &&
        QByteArrayView(reinterpret_cast<const char*>(ns))
                .compare("http://www.itunes.com/dtds/podcast-1.0.dtd", Qt::CaseInsensitive) == 0)
        return Vocabulary::Itunes;
    if (equals(ns, "http://www.w3.org/1999/xhtml"))
        return Vocabulary::Xhtml;
    return Vocabulary::Other;
}

// An unlisted prefix gives Other, not Rss: an undeclared "foo:title" must not count as an RSS
// title.
Vocabulary vocabularyOfPrefix(const xmlChar* prefix) {
    static constexpr std::pair<const char*, Vocabulary> kUsual[] = {
        {"atom", Vocabulary::Atom},     {"dc", Vocabulary::DublinCore},
        {"media", Vocabulary::Media},   {"content", Vocabulary::Content},
        {"itunes", Vocabulary::Itunes}, {"xhtml", Vocabulary::Xhtml}};
    for (const auto& [name, vocabulary] : kUsual)
        if (equals(prefix, name))
            return vocabulary;
    return Vocabulary::Other;
}

}  // namespace

// A declared namespace wins over the prefix: "dc" bound to the Media RSS namespace gives Media.
// The prefix decides only when there is no namespace to go by.
Vocabulary vocabularyOf(const xmlChar* ns, const xmlChar* prefix) {
    if (prefix && (!ns || *ns == 0))
        return vocabularyOfPrefix(prefix);
    return vocabularyOfNamespace(ns);
}

QString Attributes::value(const char* name, const xmlChar* ns) const {
    for (int i = 0; i < count; ++i) {
        // Five pointers make up one attribute, so attribute 2 starts at values[10].
        const xmlChar** attribute = values + 5 * i;
        if (!equals(attribute[0], name))
            continue;
        // Without `ns`, an attribute that has a namespace is passed over, so a search for "href"
        // does not stop at a namespaced "href" that stands before it.
        if (ns ? !equals(attribute[2], reinterpret_cast<const char*>(ns)) : attribute[2] != nullptr)
            continue;
        return saxattribute::value(attribute);
    }
    return {};
}

std::optional<Placement> moduleFieldOf(const xmlChar* name, Vocabulary vocabulary) {
    switch (vocabulary) {
        case Vocabulary::Atom:
            if (equals(name, "summary"))
                return Placement{Role::StandIn, kSummary};
            if (equals(name, "content"))
                return Placement{Role::StandIn, kContent};
            // Atom 1.0 and, for the older names, 0.3.
            if (equals(name, "published") || equals(name, "issued"))
                return Placement{Role::Date, kPublished};
            if (equals(name, "updated") || equals(name, "modified"))
                return Placement{Role::Date, kUpdated};
            return std::nullopt;
        case Vocabulary::DublinCore:
            if (equals(name, "title"))
                return Placement{Role::OtherTitle, kDublinCoreTitle};
            // Shares its slot with Atom's "published", so both count as the date an item came out.
            if (equals(name, "date"))
                return Placement{Role::Date, kPublished};
            return std::nullopt;
        case Vocabulary::Media:
            if (equals(name, "title"))
                return Placement{Role::OtherTitle, kMediaTitle};
            if (equals(name, "group") || equals(name, "content"))
                return Placement{Role::MediaGroup};
            return std::nullopt;
        case Vocabulary::Content:
            if (equals(name, "encoded"))
                return Placement{Role::StandIn, kContentEncoded};
            return std::nullopt;
        case Vocabulary::Itunes:
            if (equals(name, "summary"))
                return Placement{Role::StandIn, kItunesSummary};
            return std::nullopt;
        case Vocabulary::Xhtml:
            if (equals(name, "body"))
                return Placement{Role::StandIn, kBody};
            return std::nullopt;
        // Rss and Other end here: neither has module fields.
        default:
            return std::nullopt;
    }
}

}  // namespace feedelements
