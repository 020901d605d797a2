#pragma once

#include <libxml/xmlstring.h>

#include <QString>

// An attribute as libxml2's SAX2 interface hands it to a start-element
// handler: five pointers (name, prefix, namespace, value, value end).
namespace saxattribute {

// The attribute's value. Without entity substitution libxml2 leaves two kinds
// of reference in it: an "&" as "&#38;", and a reference to an entity that a
// getEntity hook gave (an HTML name such as "&eacute;") as written; both are
// read here, in one pass, so that an "&" that was escaped stays text.
QString value(const xmlChar** attribute);

}  // namespace saxattribute
