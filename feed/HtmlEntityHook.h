#pragma once

#include <libxml/entities.h>

#include <QByteArray>
#include <map>
#include <string>

// The HTML named references (&nbsp;, &eacute;, &rsquo;) as libxml2 entities,
// for the getEntity hook of a SAX handler: feeds use them everywhere without
// declaring them, and XML knows only its five. The entities live as long as
// this object, which must outlive the parse.
class HtmlEntityHook {
public:
    HtmlEntityHook() = default;
    HtmlEntityHook(const HtmlEntityHook&) = delete;
    HtmlEntityHook& operator=(const HtmlEntityHook&) = delete;

    // The entity for the HTML name `name` (without "&" and ";"), or nullptr
    // when HTML has no such name. In text, libxml2 hands an entity of the
    // predefined kind straight to the characters callback, where one of the
    // general kind costs a nested parse of its text at every reference; in
    // an attribute value it copies only the first byte of a predefined one,
    // so there the entity is of the general kind, and the reference stays in
    // the value for saxattribute::value() to read.
    xmlEntityPtr entity(const xmlChar* name, bool inAttributeValue);

private:
    struct Entry {
        xmlEntity entity{};
        QByteArray content;  // UTF-8, or a numeric reference for "&" and "<"
    };
    std::map<std::string, Entry, std::less<>> m_inText;
    std::map<std::string, Entry, std::less<>> m_inAttributes;
};
