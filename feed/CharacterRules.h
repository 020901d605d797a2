#pragma once

#include <array>

// The character rules that the encoding step, the markup repair and the
// caption text share.
namespace characterrules {

// windows-1252 for 0x80 to 0x9F; the rest of the byte range is ISO-8859-1.
// Browsers read ISO-8859-1 and these code points so, since old feeds write
// their curly quotes in this range whatever they declare.
inline constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

inline constexpr char32_t fromWindows1252(char32_t c) {
    return (c >= 0x80 && c < 0xA0) ? kWindows1252High[c - 0x80] : c;
}

// Whether XML allows the character in a document: the parser gives up on
// the rest of a feed at the first one it does not.
inline constexpr bool isXmlCharacter(char32_t c) {
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r';
    return c < 0xD800 || (c >= 0xE000 && c < 0xFFFE) || (c >= 0x10000 && c <= 0x10FFFF);
}

// A control character that is not white space: shown as nothing, as browsers
// show it.
inline constexpr bool isInvisibleControl(char32_t c) {
    return (c < 0x20 && !(c >= u'\t' && c <= u'\r')) || (c >= 0x7F && c < 0xA0);
}

}  // namespace characterrules
