#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// Names and values of the settings file compare and trim in ASCII only: the
// file is 8-bit text, and no locale may change what a key is called.
namespace asciitext {

inline constexpr char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

inline void appendLower(std::string& out, std::string_view text) {
    for (char c : text)
        out.push_back(lower(c));
}

// The text without the given blank characters at either end.
inline std::string_view trimmed(std::string_view text, std::string_view blanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    // An empty result still points into `text`: callers that keep offsets
    // into the text (the settings index) must tell two empty names apart.
    if (first == std::string_view::npos)
        return text.substr(text.size());
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace asciitext
