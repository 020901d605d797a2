#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The private-profile (INI) format as the classic profile functions read and
// write it: names match without regard to letter case, blanks around names
// and values do not count, a value in matching quotes reads without them, the
// first of duplicate keys (and of duplicate sections) wins, and a write keeps
// every other byte of the file as it was.
namespace profile {

// A parsed copy of a profile file, for fast repeated lookups. It keeps the
// file's text and, beside it, a sorted index of where each reachable key and
// its value are in that text: a file of many short lines costs little more
// than the text itself, which a map of strings would have cost several times.
class ParsedProfile {
public:
    ParsedProfile() = default;
    // Files up to 4 GiB: the index keeps 32-bit offsets.
    explicit ParsedProfile(std::string content);

    // The stored value, or nullopt when the section or the key is missing.
    std::optional<std::string_view> find(std::string_view section, std::string_view key) const;

    // The text the copy was parsed from.
    const std::string& content() const { return m_content; }
    // Gives up the text, so that it can be edited in place and parsed again;
    // the copy is empty afterwards.
    std::string release();

    static constexpr std::size_t kLargestContent = 0xFFFFFFFFu;

private:
    struct Span {
        std::uint32_t begin = 0, size = 0;
    };
    struct Entry {
        std::uint32_t hash;  // of the section and key names, without regard to case
        Span section, key, value;
    };
    std::string_view text(Span span) const { return {m_content.data() + span.begin, span.size}; }

    std::string m_content;
    std::vector<Entry> m_entries;  // by section, then key, without regard to case; one per pair
};

// The longest value, in bytes, that a read gives back.
inline constexpr std::size_t kMaxValueLength = 254;

// `text` cut as a read cuts a value: at most `maxLength` bytes, never inside
// a UTF-8 sequence.
std::string_view cutAsRead(std::string_view text, std::size_t maxLength = kMaxValueLength);

// The value of a key as the profile functions give it back: the stored value
// or the default (without trailing spaces), cut to at most `maxLength` bytes.
std::string readValue(const ParsedProfile& profile, std::string_view section, std::string_view key,
                      std::string_view defaultValue, std::size_t maxLength = kMaxValueLength);

// What storing `value` under `section` and `key` changes in a file's content:
// the bytes [begin, end) give way to `replacement`. An existing key is
// replaced in place, a new key goes after the last entry of its section, a
// new section goes to the end of the file.
struct Edit {
    std::size_t begin = 0, end = 0;
    std::string replacement;
    // Whether the content stays as it was.
    bool changesNothing(std::string_view content) const {
        return content.substr(begin, end - begin) == replacement;
    }
};
Edit editFor(std::string_view content, std::string_view section, std::string_view key,
             std::string_view value);

// The file content after storing `value` under `section` and `key`.
std::string withValue(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view value);

}  // namespace profile
