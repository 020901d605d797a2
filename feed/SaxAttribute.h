#pragma once

#include <libxml/xmlstring.h>

#include <QString>

// An attribute as libxml2's SAX2 interface hands it to a start-element
// handler: five pointers (name, prefix, namespace, value, value end).
namespace saxattribute {

inline QString value(const xmlChar** attribute) {
    const auto* begin = reinterpret_cast<const char*>(attribute[3]);
    // Without entity substitution libxml2 hands an "&" on as "&#38;", its
    // one reference left in attribute values.
    return QString::fromUtf8(begin, reinterpret_cast<const char*>(attribute[4]) - begin)
        .replace(QStringLiteral("&#38;"), QStringLiteral("&"));
}

}  // namespace saxattribute
