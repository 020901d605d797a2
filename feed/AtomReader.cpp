/*
 * Maps Atom element names to the roles of channel, item and field, and interprets the attributes
 * of Atom texts and links. The reader decides from the parent's role, the name and the vocabulary
 * alone, and neither it nor the free functions keep any state between calls.
 */
#include "feed/AtomReader.h"

using feedelements::equals;
using feedelements::Placement;
using feedelements::Role;
using feedelements::Vocabulary;

Role AtomReader::rootRole() const {
    return Role::Channel;
}

// An id counts only inside an item, so the feed's own id gets no placement; title and link are
// placed under any parent.
std::optional<Placement> AtomReader::placementOf(Role parent, const xmlChar* name,
                                                 Vocabulary vocabulary) const {
    if (vocabulary == Vocabulary::Atom) {
        if (equals(name, "entry") && parent == Role::Channel)
            return Placement{Role::Item};
        if (equals(name, "title"))
            return Placement{Role::Title};
        if (equals(name, "link"))
            return Placement{Role::AtomLink};
        if (equals(name, "id") && parent == Role::Item)
            return Placement{Role::Guid, feedelements::kGuidOnly};
    }
    // Atom names not matched above also arrive here, and count only inside an item.
    return parent == Role::Item ? feedelements::moduleFieldOf(name, vocabulary) : std::nullopt;
}

namespace atomreader {

bool isAtomNamespace(const xmlChar* ns) {
    return equals(ns, "http://www.w3.org/2005/Atom") || equals(ns, "http://purl.org/atom/ns#");
}

// Atom 1.0 says "text", "html" or "xhtml"; Atom 0.3 gives a media type and a mode.
std::optional<feedelements::TextKind> textKind(const feedelements::Attributes& attributes) {
    using feedelements::TextKind;
    const QString type = attributes.value("type").trimmed().toLower();
    const QString mode = attributes.value("mode").trimmed().toLower();
    // Tested before the type, so that a readable type cannot let such content through.
    if (mode == u"base64" || !attributes.value("src").isEmpty())
        return std::nullopt;
    if (type.isEmpty() || type == u"text" || type == u"text/plain")
        return TextKind::Plain;
    // With mode "xml" the markup stands as real child elements, not as escaped text.
    if (type == u"html" || type == u"text/html")
        return mode == u"xml" ? TextKind::Xhtml : TextKind::Html;
    if (type == u"xhtml" || type == u"application/xhtml+xml")
        return TextKind::Xhtml;
    return std::nullopt;
}

bool isAlternateLink(const feedelements::Attributes& attributes) {
    const QString rel = attributes.value("rel").trimmed();
    return rel.isEmpty() || rel == u"alternate" ||
           rel == u"http://www.iana.org/assignments/relation/alternate";
}

bool isHtmlType(const QString& type) {
    // Without a semicolon indexOf() gives -1, and left(-1) keeps the whole view. "text/html;
    // charset=utf-8" becomes "text/html"; a missing type counts as HTML.
    const QStringView media = QStringView(type).left(type.indexOf(u';')).trimmed();
    return media.isEmpty() || media.compare(u"text/html", Qt::CaseInsensitive) == 0 ||
           media.compare(u"application/xhtml+xml", Qt::CaseInsensitive) == 0;
}

}  // namespace atomreader
