/*
 * Turns the text after an "&" into the one or two characters of a named HTML reference, and writes
 * those characters out again as decimal references or as UTF-8. A lookup tries the five XML names,
 * then a binary search of the sorted table, then, where the caller allows it, old names without
 * their semicolon. The result carries the length consumed, so the caller knows where plain text
 * resumes.
 */
#include "feed/HtmlEntities.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include "feed/Utf8.h"

namespace htmlentities {
namespace {

struct Entity {
    std::string_view name;  // without the ";"
    char32_t first;
    // Zero when the name stands for one character; written() stops there.
    char32_t second;
    bool semicolonOptional;
};

constexpr Entity kEntities[] = {
#include "feed/HtmlEntityTable.inc"
};

constexpr bool byName(const Entity& a, const Entity& b) {
    return a.name < b.name;
}
// The binary search in lookup() needs this byte order, capitals before small letters; a misplaced
// table entry fails the build.
static_assert(std::is_sorted(std::begin(kEntities), std::end(kEntities), byName));

// The longest name is "CounterClockwiseContourIntegral" (31 letters); the old
// names that may lack the ";" are at most six letters long ("middot").
constexpr std::size_t kMaxNameLength = 31;
constexpr std::size_t kMaxOldNameLength = 6;

const Entity* lookup(std::string_view name) {
    const auto found =
        std::lower_bound(std::begin(kEntities), std::end(kEntities), name,
                         [](const Entity& e, std::string_view n) { return e.name < n; });
    return found != std::end(kEntities) && found->name == name ? found : nullptr;
}

bool isAsciiAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::optional<Reference> find(std::string_view text, Semicolon semicolon) {
    if (text.empty() || !isAsciiAlphanumeric(text[0]))
        return std::nullopt;
    // Feeds are full of the five names of XML itself: they need no search.
    for (const auto& [name, value] : {std::pair<std::string_view, char32_t>{"amp;", '&'},
                                      {"lt;", '<'},
                                      {"gt;", '>'},
                                      {"quot;", '"'},
                                      {"apos;", '\''}})
        if (text[0] == name[0] && text.starts_with(name))
            return Reference{qsizetype(name.size()), value, 0};
    std::size_t length = 0;
    // The count may reach 32, one past the longest name, so an overlong run matches no full name
    // and is not scanned further.
    while (length < text.size() && length <= kMaxNameLength && isAsciiAlphanumeric(text[length]))
        ++length;
    if (length == 0)
        return std::nullopt;
    if (length < text.size() && text[length] == ';')
        if (const Entity* entity = lookup(text.substr(0, length)))
            return Reference{qsizetype(length) + 1, entity->first, entity->second};
    if (semicolon == Semicolon::Required)
        return std::nullopt;
    // The longest prefix wins. With "amp" marked optional, "ampx;" fails as a whole and at four
    // letters, then matches with length 3, leaving "x;" as text. A single letter never enters the
    // loop.
    for (std::size_t prefix = std::min(length, kMaxOldNameLength); prefix >= 2; --prefix) {
        const Entity* entity = lookup(text.substr(0, prefix));
        if (entity && entity->semicolonOptional)
            return Reference{qsizetype(prefix), entity->first, entity->second};
    }
    return std::nullopt;
}

namespace {

// The reference's one or two characters, each as `write` puts it at `out`.
template <typename Write>
ReferenceText written(const Reference& reference, Write write) {
    ReferenceText result{};
    char* out = result.text;
    for (const char32_t c : {reference.first, reference.second}) {
        if (!c)
            break;
        out = write(c, out, result.text + sizeof result.text);
    }
    result.size = out - result.text;
    return result;
}

}  // namespace

// A first character of 60 with no second gives "&#60;", size 5; a second character appends its own
// reference directly after.
ReferenceText numeric(const Reference& reference) {
    return written(reference, [](char32_t c, char* out, char* end) {
        *out++ = '&';
        *out++ = '#';
        out = std::to_chars(out, end, std::uint32_t(c)).ptr;
        *out++ = ';';
        return out;
    });
}

ReferenceText utf8(const Reference& reference) {
    return written(reference, [](char32_t c, char* out, char*) { return utf8::write(c, out); });
}

}  // namespace htmlentities
