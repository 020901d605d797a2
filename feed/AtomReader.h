#pragma once

#include <optional>

#include "feed/FormatReader.h"

// Atom 1.0 and 0.3: <feed> is the channel itself and holds its title, its
// links and the entries.
class AtomReader : public FormatReader {
public:
    feedelements::Role rootRole() const override;
    std::optional<feedelements::Placement> placementOf(
        feedelements::Role parent, const xmlChar* name,
        feedelements::Vocabulary vocabulary) const override;
};

// What the Atom vocabulary says wherever it is used, in RSS feeds too.
namespace atomreader {

bool isAtomNamespace(const xmlChar* ns);

// The kind of an Atom text construct (title, summary, content), or nothing
// when its text is not to be read (base64, or held elsewhere).
std::optional<feedelements::TextKind> textKind(const feedelements::Attributes& attributes);

// Whether an Atom <link> is an alternate one, the page that the entry shows.
bool isAlternateLink(const feedelements::Attributes& attributes);

// Whether a link's media type is HTML; an alternate link of HTML type wins
// over the others.
bool isHtmlType(const QString& type);

}  // namespace atomreader
