#include "platform/ProfileText.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "platform/AsciiText.h"

namespace profile {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

constexpr std::string_view kBlanks = " \t\v";

std::string_view trimBlanks(std::string_view text) {
    return asciitext::trimmed(text, kBlanks);
}

// Names passed by the caller lose surrounding spaces only: a tab stays and
// then makes the lookup miss, as with the classic functions.
std::string_view trimSpaces(std::string_view text) {
    return asciitext::trimmed(text, " ");
}

using asciitext::appendLower;

bool sameName(std::string_view a, std::string_view b) {
    return asciitext::equalsIgnoringCase(a, b);
}

std::string_view unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Where to cut `text` at `cut` without cutting a UTF-8 sequence in half: a
// cut inside one moves back to its first byte, at most three bytes away.
// Bytes that are no UTF-8 (a file in a single-byte code page) are cut where
// they are.
std::size_t utf8Boundary(std::string_view text, std::size_t cut) {
    auto kind = [&](std::size_t i) { return static_cast<unsigned char>(text[i]) & 0xC0; };
    if (cut >= text.size() || kind(cut) != 0x80)
        return cut;
    for (std::size_t start = cut; start > 0 && cut - start < 3;) {
        --start;
        if (kind(start) == 0xC0)
            return start;
        if (kind(start) != 0x80)
            break;
    }
    return cut;
}

// One physical line of the file; `end` includes the line end, if any.
struct Line {
    std::size_t begin;
    std::size_t textEnd;
    std::size_t end;
};

std::vector<Line> splitLines(std::string_view content, std::size_t start) {
    std::vector<Line> lines;
    std::size_t pos = start;
    while (pos < content.size()) {
        std::size_t textEnd = content.find_first_of("\r\n", pos);
        if (textEnd == std::string_view::npos) {
            lines.push_back({pos, content.size(), content.size()});
            break;
        }
        std::size_t end = textEnd + 1;
        if (content[textEnd] == '\r' && end < content.size() && content[end] == '\n')
            ++end;
        lines.push_back({pos, textEnd, end});
        pos = end;
    }
    return lines;
}

std::size_t bodyStart(std::string_view content) {
    return content.substr(0, kUtf8Bom.size()) == kUtf8Bom ? kUtf8Bom.size() : 0;
}

// A section header: "[name]" after optional blanks; the name ends at the
// first "]" (or at the end of the line) and anything after it is ignored.
bool headerName(std::string_view text, std::string_view& name) {
    std::size_t first = text.find_first_not_of(" \t\v");
    if (first == std::string_view::npos || text[first] != '[')
        return false;
    text.remove_prefix(first + 1);
    name = trimBlanks(text.substr(0, text.find(']')));
    return true;
}

// A key line: "key=value", split at the first "="; a key starting with ";" is
// a comment. Lines without "=" are no keys.
bool keyAndValue(std::string_view text, std::string_view& key, std::string_view& value) {
    std::size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = trimBlanks(text.substr(0, eq));
    if (!key.empty() && key.front() == ';')
        return false;
    value = trimBlanks(text.substr(eq + 1));
    return true;
}

std::string lookupKey(std::string_view section, std::string_view key) {
    std::string joined;
    joined.reserve(section.size() + key.size() + 1);
    appendLower(joined, section);
    joined.push_back('\n');
    appendLower(joined, key);
    return joined;
}

}  // namespace

ParsedProfile::ParsedProfile(std::string_view content) {
    // A set, not a list: a file of many sections must parse in linear time.
    std::unordered_set<std::string> seenSections;
    bool inSearchedSection = false;  // only the first section of a name is searched
    std::string_view section;
    const std::vector<Line> lines = splitLines(content, bodyStart(content));
    m_values.reserve(lines.size());
    seenSections.reserve(lines.size());
    for (const Line& line : lines) {
        std::string_view text = content.substr(line.begin, line.textEnd - line.begin);
        std::string_view name, key, value;
        if (headerName(text, name)) {
            std::string lowered;
            appendLower(lowered, name);
            inSearchedSection = seenSections.insert(std::move(lowered)).second;
            section = name;
        } else if (inSearchedSection && keyAndValue(text, key, value)) {
            m_values.try_emplace(lookupKey(section, key), unquote(value));
        }
    }
}

const std::string* ParsedProfile::find(std::string_view section, std::string_view key) const {
    // Reused between calls: the scroll tick looks keys up thousands of times a second.
    thread_local std::string query;
    query.clear();
    appendLower(query, trimSpaces(section));
    query.push_back('\n');
    appendLower(query, trimSpaces(key));
    auto found = m_values.find(query);
    return found == m_values.end() ? nullptr : &found->second;
}

std::string readValue(const ParsedProfile& profile, std::string_view section, std::string_view key,
                      std::string_view defaultValue, std::size_t maxLength) {
    std::string_view result;
    if (const std::string* stored = profile.find(section, key)) {
        result = *stored;
    } else {
        result = defaultValue;
        while (!result.empty() && result.back() == ' ')
            result.remove_suffix(1);
    }
    if (result.size() > maxLength)
        result = result.substr(0, utf8Boundary(result, maxLength));
    return std::string(result);
}

std::string withValue(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view value) {
    section = trimSpaces(section);
    key = trimSpaces(key);
    const std::vector<Line> lines = splitLines(content, bodyStart(content));

    // Find the first section of that name, its matching key, and its last entry.
    bool found = false;
    bool inSection = false;
    const Line* keyLine = nullptr;
    std::string_view fileKey;
    const Line* lastEntry = nullptr;
    for (const Line& line : lines) {
        std::string_view text = content.substr(line.begin, line.textEnd - line.begin);
        std::string_view name, lineKey, lineValue;
        if (headerName(text, name)) {
            if (found)
                break;
            inSection = found = sameName(name, section);
            if (inSection)
                lastEntry = &line;
            continue;
        }
        if (!inSection)
            continue;
        if (trimBlanks(text).empty())
            continue;
        lastEntry = &line;
        if (keyAndValue(text, lineKey, lineValue) && sameName(lineKey, key)) {
            keyLine = &line;
            fileKey = lineKey;  // the file's spelling of the key is kept
            break;
        }
    }

    std::string result;
    result.reserve(content.size() + section.size() + key.size() + value.size() + 8);
    if (keyLine) {
        result.append(content.substr(0, keyLine->begin));
        result.append(fileKey).append("=").append(value).append("\r\n");
        result.append(content.substr(keyLine->end));
    } else if (found) {
        result.append(content.substr(0, lastEntry->end));
        if (lastEntry->end == lastEntry->textEnd)
            result.append("\r\n");
        result.append(key).append("=").append(value).append("\r\n");
        result.append(content.substr(lastEntry->end));
    } else {
        result.append(content);
        if (content.size() > bodyStart(content) && content.back() != '\n' && content.back() != '\r')
            result.append("\r\n");
        result.append("[").append(section).append("]\r\n");
        result.append(key).append("=").append(value).append("\r\n");
    }
    return result;
}

}  // namespace profile
