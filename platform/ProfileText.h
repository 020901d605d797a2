#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

// The private-profile (INI) format as the classic profile functions read and
// write it: names match without regard to letter case, blanks around names
// and values do not count, a value in matching quotes reads without them, the
// first of duplicate keys (and of duplicate sections) wins, and a write keeps
// every other byte of the file as it was.
namespace profile {

// A parsed copy of a profile file, for fast repeated lookups.
class ParsedProfile {
public:
    ParsedProfile() = default;
    explicit ParsedProfile(std::string_view content);

    // The stored value, or nullptr when the section or the key is missing.
    const std::string* find(std::string_view section, std::string_view key) const;

private:
    std::unordered_map<std::string, std::string> m_values;  // "section\nkey" in lower case
};

// The longest value, in bytes, that a read gives back.
inline constexpr std::size_t kMaxValueLength = 254;

// The value of a key as the profile functions give it back: the stored value
// or the default (without trailing spaces), cut to at most `maxLength` bytes.
std::string readValue(const ParsedProfile& profile, std::string_view section, std::string_view key,
                      std::string_view defaultValue, std::size_t maxLength = kMaxValueLength);

// The file content after storing `value` under `section` and `key`: an
// existing key is replaced in place, a new key goes after the last entry of
// its section, a new section goes to the end of the file.
std::string withValue(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view value);

}  // namespace profile
