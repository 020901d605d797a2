/*
 * Answers libxml2's lookups of HTML names with entities built on first use and then reused, in one
 * map for text and one for attribute values, since the same name needs a different kind and
 * content in each.
 */
#include "feed/HtmlEntityHook.h"

#include "feed/HtmlEntities.h"

xmlEntityPtr HtmlEntityHook::entity(const xmlChar* name, bool inAttributeValue) {
    const std::string_view given(reinterpret_cast<const char*>(name));
    auto& known = inAttributeValue ? m_inAttributes : m_inText;
    if (const auto found = known.find(given); found != known.end())
        return &found->second.entity;

    std::string withSemicolon(given);
    withSemicolon += ';';
    const auto reference = htmlentities::find(withSemicolon, htmlentities::Semicolon::Required);
    // The match has to cover the whole name with its ";": for "nbsp" that is a length of 5.
    if (!reference || reference->length != qsizetype(withSemicolon.size()))
        return nullptr;

    // Nodes of a std::map never move, so pointers into this entry stay valid as later names are
    // added.
    Entry& entry = known[std::string(given)];
    // Text gets the characters as they are. An attribute value is checked by
    // parsing the entity's text, where "&" and "<" would be markup.
    const bool isMarkup = reference->first == '&' || reference->first == '<';
    entry.content = (inAttributeValue && isMarkup ? htmlentities::numeric(*reference)
                                                  : htmlentities::utf8(*reference))
                        .view()
                        .toByteArray();
    xmlEntity& entity = entry.entity;
    entity.type = XML_ENTITY_DECL;
    // Points at the map's own key, which lives as long as the entry, not at the caller's `name`.
    entity.name = reinterpret_cast<const xmlChar*>(known.find(given)->first.c_str());
    entity.content = reinterpret_cast<xmlChar*>(entry.content.data());
    entity.length = int(entry.content.size());
    entity.etype = inAttributeValue ? XML_INTERNAL_GENERAL_ENTITY : XML_INTERNAL_PREDEFINED_ENTITY;
    return &entity;
}
