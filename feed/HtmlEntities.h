#pragma once

#include <QByteArrayView>
#include <optional>
#include <string_view>

// The HTML named character references (&nbsp;, &rsquo;, &check;), the whole
// set that browsers know.
namespace htmlentities {

struct Reference {
    qsizetype length;  // of the name after the "&", with its ";" when written
    char32_t first;
    char32_t second;  // 0, or the second character of the few names that stand for two
};

enum class Semicolon {
    Required,  // as XML takes references
    Optional,  // as browsers take them in text: the old names (&copy, &nbsp) may lack it
};

// The reference that `text` (what follows an "&") starts with, if any. Where
// the ";" is optional, the longest old name that starts the text is taken
// when no name with ";" does ("&copy2024" is "©2024").
std::optional<Reference> find(std::string_view text, Semicolon semicolon);

struct ReferenceText {
    char text[24];
    qsizetype size;
    QByteArrayView view() const { return QByteArrayView(text, size); }
};
// The reference written as numeric ones ("&#8217;"), which every parser knows.
ReferenceText numeric(const Reference& reference);
// The characters themselves, in UTF-8.
ReferenceText utf8(const Reference& reference);

}  // namespace htmlentities
