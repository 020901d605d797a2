#include "platform/ProfileText.h"

#include <algorithm>
#include <optional>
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

// Calls `visit` with each line from `start` on, until it returns false.
template <typename Visit>
void forEachLine(std::string_view content, std::size_t start, Visit visit) {
    std::size_t pos = start;
    while (pos < content.size()) {
        // A plain loop: find_first_of() looks each byte up in the set, which
        // made it the larger part of parsing a large file.
        std::size_t textEnd = pos;
        while (textEnd < content.size() && content[textEnd] != '\r' && content[textEnd] != '\n')
            ++textEnd;
        std::size_t end = textEnd;
        if (end < content.size()) {
            ++end;
            if (content[textEnd] == '\r' && end < content.size() && content[end] == '\n')
                ++end;
        }
        if (!visit(Line{pos, textEnd, end}))
            return;
        pos = end;
    }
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

// A hash of a name without regard to case (FNV-1a), which orders the index:
// comparing two numbers first makes sorting and searching it cheap.
std::uint32_t nameHash(std::string_view name, std::uint32_t hash = 2166136261u) {
    for (char c : name) {
        hash ^= static_cast<unsigned char>(asciitext::lower(c));
        hash *= 16777619u;
    }
    return hash;
}

std::uint32_t entryHash(std::string_view section, std::string_view key) {
    return nameHash(key, nameHash(section) * 16777619u);
}

int compareIgnoringCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char x = asciitext::lower(a[i]), y = asciitext::lower(b[i]);
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

ParsedProfile::ParsedProfile(std::string content) : m_content(std::move(content)) {
    if (m_content.size() > kLargestContent)
        m_content.resize(kLargestContent);
    const std::string_view all = m_content;
    const auto span = [&all](std::string_view part) {
        return Span{static_cast<std::uint32_t>(part.data() - all.data()),
                    static_cast<std::uint32_t>(part.size())};
    };
    // Two passes over the lines, the first to count, so that the index is
    // allocated once at its size: no growth that would hold it twice.
    struct Header {
        std::uint32_t hash;
        Span name;
    };
    std::vector<Header> headers;
    std::size_t headerLines = 0, keyLines = 0;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            headers.reserve(headerLines);
            m_entries.reserve(keyLines);
        }
        Span section;
        bool inSection = false;  // keys before the first header cannot be reached
        forEachLine(all, bodyStart(all), [&](const Line& line) {
            const std::string_view text = all.substr(line.begin, line.textEnd - line.begin);
            std::string_view name, key, value;
            if (headerName(text, name)) {
                inSection = true;
                section = span(name);
                if (pass == 0)
                    ++headerLines;
                else
                    headers.push_back({nameHash(name), section});
            } else if (inSection && keyAndValue(text, key, value)) {
                if (pass == 0)
                    ++keyLines;
                else
                    m_entries.push_back({entryHash(this->text(section), key), section, span(key),
                                         span(unquote(value))});
            }
            return true;
        });
    }

    // Only the first section of a name is searched: among the headers of one
    // name, sorted, the first is the earliest; the keys of the others go.
    const auto sameName = [this](Span a, Span b) {
        return compareIgnoringCase(text(a), text(b)) == 0;
    };
    std::sort(headers.begin(), headers.end(), [this](const Header& a, const Header& b) {
        if (a.hash != b.hash)
            return a.hash < b.hash;
        const int order = compareIgnoringCase(text(a.name), text(b.name));
        return order != 0 ? order < 0 : a.name.begin < b.name.begin;
    });
    std::vector<std::uint32_t> shadowed;  // where the later headers of a name begin
    for (std::size_t i = 1; i < headers.size(); ++i) {
        if (headers[i].hash == headers[i - 1].hash &&
            sameName(headers[i].name, headers[i - 1].name))
            shadowed.push_back(headers[i].name.begin);
    }
    headers = {};
    if (!shadowed.empty()) {
        std::sort(shadowed.begin(), shadowed.end());
        std::erase_if(m_entries, [&](const Entry& entry) {
            return std::binary_search(shadowed.begin(), shadowed.end(), entry.section.begin);
        });
    }

    // The first of duplicate keys wins: it sorts first among its equals.
    const auto order = [this](const Entry& a, const Entry& b) {
        if (a.hash != b.hash)
            return a.hash < b.hash;
        if (const int bySection = compareIgnoringCase(text(a.section), text(b.section)))
            return bySection < 0;
        if (const int byKey = compareIgnoringCase(text(a.key), text(b.key)))
            return byKey < 0;
        return a.key.begin < b.key.begin;
    };
    std::sort(m_entries.begin(), m_entries.end(), order);
    const auto same = [this](const Entry& a, const Entry& b) {
        return a.hash == b.hash && compareIgnoringCase(text(a.section), text(b.section)) == 0 &&
               compareIgnoringCase(text(a.key), text(b.key)) == 0;
    };
    m_entries.erase(std::unique(m_entries.begin(), m_entries.end(), same), m_entries.end());
    if (m_entries.capacity() > m_entries.size() + m_entries.size() / 4)
        m_entries.shrink_to_fit();
}

std::optional<std::string_view> ParsedProfile::find(std::string_view section,
                                                    std::string_view key) const {
    section = trimSpaces(section);
    key = trimSpaces(key);
    const std::uint32_t hash = entryHash(section, key);
    const auto found = std::lower_bound(
        m_entries.begin(), m_entries.end(), hash, [&](const Entry& entry, std::uint32_t) {
            if (entry.hash != hash)
                return entry.hash < hash;
            if (const int bySection = compareIgnoringCase(text(entry.section), section))
                return bySection < 0;
            return compareIgnoringCase(text(entry.key), key) < 0;
        });
    if (found == m_entries.end() || found->hash != hash ||
        compareIgnoringCase(text(found->section), section) != 0 ||
        compareIgnoringCase(text(found->key), key) != 0)
        return std::nullopt;
    return text(found->value);
}

std::string ParsedProfile::release() {
    m_entries = {};
    std::string content = std::move(m_content);
    m_content.clear();
    return content;
}

std::string readValue(const ParsedProfile& profile, std::string_view section, std::string_view key,
                      std::string_view defaultValue, std::size_t maxLength) {
    std::string_view result;
    if (const std::optional<std::string_view> stored = profile.find(section, key)) {
        result = *stored;
    } else {
        result = defaultValue;
        while (!result.empty() && result.back() == ' ')
            result.remove_suffix(1);
    }
    return std::string(cutAsRead(result, maxLength));
}

std::string_view cutAsRead(std::string_view text, std::size_t maxLength) {
    if (text.size() <= maxLength)
        return text;
    return text.substr(0, utf8Boundary(text, maxLength));
}

Edit editFor(std::string_view content, std::string_view section, std::string_view key,
             std::string_view value) {
    section = trimSpaces(section);
    key = trimSpaces(key);

    // Find the first section of that name, its matching key, and its last entry.
    bool found = false;
    bool inSection = false;
    std::optional<Line> keyLine, lastEntry;
    std::string_view fileKey;
    forEachLine(content, bodyStart(content), [&](const Line& line) {
        const std::string_view text = content.substr(line.begin, line.textEnd - line.begin);
        std::string_view name, lineKey, lineValue;
        if (headerName(text, name)) {
            if (found)
                return false;
            inSection = found = sameName(name, section);
            if (inSection)
                lastEntry = line;
            return true;
        }
        if (!inSection || trimBlanks(text).empty())
            return true;
        lastEntry = line;
        if (keyAndValue(text, lineKey, lineValue) && sameName(lineKey, key)) {
            keyLine = line;
            fileKey = lineKey;  // the file's spelling of the key is kept
            return false;
        }
        return true;
    });

    Edit edit;
    std::string& out = edit.replacement;
    out.reserve(section.size() + key.size() + value.size() + 10);
    if (keyLine) {
        edit.begin = keyLine->begin;
        edit.end = keyLine->end;
        out.append(fileKey).append("=").append(value).append("\r\n");
    } else if (found) {
        edit.begin = edit.end = lastEntry->end;
        if (lastEntry->end == lastEntry->textEnd)
            out.append("\r\n");
        out.append(key).append("=").append(value).append("\r\n");
    } else {
        edit.begin = edit.end = content.size();
        if (content.size() > bodyStart(content) && content.back() != '\n' && content.back() != '\r')
            out.append("\r\n");
        out.append("[").append(section).append("]\r\n");
        out.append(key).append("=").append(value).append("\r\n");
    }
    return edit;
}

std::string withValue(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view value) {
    const Edit edit = editFor(content, section, key, value);
    std::string result;
    result.reserve(content.size() - (edit.end - edit.begin) + edit.replacement.size());
    result.append(content.substr(0, edit.begin));
    result.append(edit.replacement);
    result.append(content.substr(edit.end));
    return result;
}

}  // namespace profile
