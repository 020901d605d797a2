/*
 * Maps a root element to one of three shared readers that live until the program ends, so callers
 * keep the pointer without owning it.
 */
#include "feed/FormatReader.h"

#include "feed/AtomReader.h"
#include "feed/Rss10Reader.h"
#include "feed/Rss20Reader.h"

using feedelements::equals;

const FormatReader* formatReaderOf(const xmlChar* name, feedelements::Vocabulary vocabulary,
                                   const xmlChar* ns) {
    static const Rss20Reader rss20;
    static const Rss10Reader rss10;
    static const AtomReader atom;
    if (equals(name, "rss"))
        return &rss20;
    if (equals(name, "RDF") || equals(name, "rdf"))
        return &rss10;
    // A null `ns` is refused here even when the vocabulary says Atom.
    if (equals(name, "feed") && vocabulary == feedelements::Vocabulary::Atom && ns)
        return &atom;
    return nullptr;
}
