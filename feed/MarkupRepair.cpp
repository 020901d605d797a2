#include "feed/MarkupRepair.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "feed/CharacterRules.h"
#include "feed/HtmlEntities.h"

namespace markuprepair {
namespace {

constexpr qsizetype kMaxNumberLength = 10;
// An end tag is matched only against this many of the innermost open elements,
// so that a flood of end tags that match nothing costs linear time.
constexpr std::size_t kEndTagReach = 64;
// The XML parser stops reading at a quarter of this depth: what follows a
// deeper element is never read, so the repair ends there too.
constexpr std::size_t kMaxDepth = 1024;

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isNameStart(char c) {
    return isAsciiLetter(c) || c == '_' || c == ':' || (c & 0x80);
}

bool isNameCharacter(char c) {
    return isNameStart(c) || isDigit(c) || c == '-' || c == '.';
}

// Whether a "<" followed by this can start markup; "a < b" and "<3" are text.
bool startsMarkup(char next) {
    return isNameStart(next) || next == '/' || next == '!' || next == '?';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// HTML elements that never hold anything, left unclosed in the HTML that feeds
// put in their descriptions unescaped: "<br>" (or, in older HTML, "<BR>") is
// read as "<br/>". (RSS has its own <link> and <source>, which are not in
// this list.)
bool isVoidHtmlElement(std::string_view name) {
    static constexpr std::string_view kVoid[] = {"area",  "br",   "col",   "embed", "hr", "img",
                                                 "input", "meta", "param", "track", "wbr"};
    if (name.size() > 5)
        return false;
    const QByteArrayView given(name.data(), qsizetype(name.size()));
    for (std::string_view known : kVoid)
        if (given.compare(QByteArrayView(known.data(), qsizetype(known.size())),
                          Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

struct OpenElement {
    qsizetype nameStart;
    qsizetype nameLength;
    std::uint32_t hash;
};

std::uint32_t hashOf(const char* name, qsizetype length) {
    std::uint32_t hash = 2166136261u;
    for (qsizetype i = 0; i < length; ++i)
        hash = (hash ^ static_cast<unsigned char>(name[i])) * 16777619u;
    return hash;
}

// Walks the markup once. Most feeds need few changes, so the output is the
// input with changes spliced in: the unchanged stretches are copied in one
// piece each, and not at all when nothing changes.
class Repair {
public:
    Repair(QByteArrayView in, QByteArray& out) : m_data(in.data()), m_size(in.size()), m_out(out) {
        m_out.clear();
    }

    QByteArrayView run() {
        while (m_pos < m_size) {
            const qsizetype next =
                std::min(nextOf('<', m_nextLessThan), nextOf('&', m_nextAmpersand));
            m_pos = next;
            if (m_pos == m_size)
                break;
            if (const qsizetype bare = bareRunEnd(m_pos); bare > m_pos) {
                addBare(m_pos, bare);
                m_pos = bare;
                continue;
            }
            if (m_data[m_pos] == '<')
                markup();
            else
                reference(true);
        }
        flushBareRun();
        if (!m_copying)
            return QByteArrayView(m_data + m_copyFrom, m_size - m_copyFrom);
        write(m_data + m_copyFrom, m_size - m_copyFrom);
        m_out.truncate(m_written);
        return m_out;
    }

private:
    // Where the next `c` at or after m_pos is; each search goes on from the last.
    qsizetype nextOf(char c, qsizetype& cached) const {
        if (cached < m_pos) {
            const void* found = std::memchr(m_data + m_pos, c, std::size_t(m_size - m_pos));
            cached = found ? static_cast<const char*>(found) - m_data : m_size;
        }
        return cached;
    }

    // Puts `with` in place of the input from `from` to `to`; changes come in
    // the order of their places.
    void replace(qsizetype from, qsizetype to, QByteArrayView with) {
        flushBareRun();
        splice(from, to, with);
    }

    void splice(qsizetype from, qsizetype to, QByteArrayView with) {
        if (!m_copying) {
            // Dropping what starts the output needs no copy.
            if (from == m_copyFrom && with.isEmpty()) {
                m_copyFrom = to;
                return;
            }
            m_copying = true;
            m_out.resize(m_size - m_copyFrom + m_size / 16 + 64);
        }
        write(m_data + m_copyFrom, from - m_copyFrom);
        write(with.data(), with.size());
        m_copyFrom = to;
    }

    // QByteArray::append costs a call into Qt for each of the many small pieces.
    void write(const char* text, qsizetype size) {
        if (size == 0)
            return;
        if (m_written + size > m_out.size())
            m_out.resize(std::max(m_out.size() * 2, m_written + size));
        std::memcpy(m_out.data() + m_written, text, std::size_t(size));
        m_written += size;
    }

    // Where a run of "&" and "<" that start nothing ends: the usual hostile
    // text, taken in one go.
    qsizetype bareRunEnd(qsizetype pos) const {
        for (; pos < m_size; ++pos) {
            const char c = m_data[pos];
            const char next = pos + 1 < m_size ? m_data[pos + 1] : ' ';
            if (c == '&' ? next == '#' || isAsciiLetter(next) || isDigit(next)
                         : c != '<' || startsMarkup(next))
                break;
        }
        return pos;
    }

    // Text characters that XML wants escaped. A run of them goes into one
    // CDATA section rather than a reference each: a megabyte of "&" would
    // otherwise cost the parser a million calls.
    void addBare(qsizetype from, qsizetype to) {
        if (m_bareEnd != from)
            flushBareRun();
        if (m_bareEnd == m_bareStart)
            m_bareStart = from;
        m_bareEnd = to;
    }

    void addBare(qsizetype at) { addBare(at, at + 1); }

    void flushBareRun() {
        const qsizetype start = m_bareStart, end = m_bareEnd;
        if (start == end)
            return;
        m_bareStart = m_bareEnd = 0;
        if (end - start == 1) {
            splice(start, end, m_data[start] == '&' ? "&#38;" : "&#60;");
        } else {
            splice(start, start, "<![CDATA[");
            splice(end, end, "]]>");
        }
    }

    bool at(const char* text) const {
        return QByteArrayView(m_data + m_pos, m_size - m_pos).startsWith(text);
    }

    // Leaves the text up to and with `end` as it is, or the rest when it never comes.
    void skipThrough(const char* end) {
        const qsizetype found = QByteArrayView(m_data, m_size).indexOf(end, m_pos);
        m_pos = found < 0 ? m_size : found + qsizetype(std::strlen(end));
    }

    void skipBlanks() {
        while (m_pos < m_size && isBlank(m_data[m_pos]))
            ++m_pos;
    }

    // At a "<" that starts markup (see bareRunEnd()).
    void markup() {
        const char next = m_data[m_pos + 1];
        if (next == '/')
            return endTag();
        if (isNameStart(next))
            return startTag();
        if (next == '!') {
            if (at("<!--"))
                return skipThrough("-->");
            if (at("<![CDATA["))
                return skipThrough("]]>");
            // A CDATA section cut off before its marker ends holds nothing yet.
            if (QByteArrayView("<![CDATA[")
                    .startsWith(QByteArrayView(m_data + m_pos, m_size - m_pos))) {
                replace(m_pos, m_size, {});
                m_pos = m_size;
                return;
            }
            return declaration();
        }
        if (next == '?') {
            if (at("<?xml") && m_pos + 5 < m_size &&
                (isBlank(m_data[m_pos + 5]) || m_data[m_pos + 5] == '?')) {
                const qsizetype start = m_pos;
                skipThrough("?>");
                return replace(start, m_pos, {});
            }
        }
        return skipThrough("?>");
    }

    // <!DOCTYPE ...> and the like: left to the parser up to the ">" outside quotes.
    void declaration() {
        char quote = 0;
        for (++m_pos; m_pos < m_size;) {
            const char c = m_data[m_pos];
            if (c == '<')
                return;
            if (c == '&') {
                reference(false);
                continue;
            }
            ++m_pos;
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return;
            }
        }
    }

    void startTag() {
        const qsizetype nameStart = m_pos + 1;
        m_pos = nameStart;
        while (m_pos < m_size && isNameCharacter(m_data[m_pos]))
            ++m_pos;
        const OpenElement element{nameStart, m_pos - nameStart,
                                  hashOf(m_data + nameStart, m_pos - nameStart)};
        const bool isVoid =
            isVoidHtmlElement(std::string_view(m_data + nameStart, std::size_t(m_pos - nameStart)));
        while (true) {
            const qsizetype blanks = m_pos;
            skipBlanks();
            if (m_pos == m_size)
                return;  // cut off: the parser ends the feed here
            const char c = m_data[m_pos];
            if (c == '>') {
                ++m_pos;
                if (isVoid)
                    return replace(m_pos - 1, m_pos, "/>");
                return open(element);
            }
            if (c == '/' && m_pos + 1 < m_size && m_data[m_pos + 1] == '>') {
                m_pos += 2;
                return;
            }
            if (c == '<') {
                // A tag cut short ends where the next one starts.
                replace(m_pos, m_pos, isVoid ? "/>" : ">");
                if (!isVoid)
                    open(element);
                return;
            }
            if (!isNameStart(c)) {
                replace(m_pos, m_pos + 1, {});
                ++m_pos;
                continue;
            }
            if (m_pos == blanks)
                replace(m_pos, m_pos, " ");
            attribute();
        }
    }

    void attribute() {
        while (m_pos < m_size && isNameCharacter(m_data[m_pos]))
            ++m_pos;
        skipBlanks();
        if (m_pos == m_size)
            return;
        if (m_data[m_pos] != '=')
            return replace(m_pos, m_pos, "=\"\"");
        ++m_pos;
        skipBlanks();
        if (m_pos == m_size)
            return;
        const char quote = m_data[m_pos];
        if (quote == '"' || quote == '\'') {
            ++m_pos;
            attributeValue([quote](char c) { return c == quote; }, '<', "&#60;");
            if (m_pos < m_size)
                ++m_pos;  // the closing quote
            return;
        }
        // Unquoted, as HTML allows: up to a blank or the end of the tag.
        replace(m_pos, m_pos, "\"");
        attributeValue([](char c) { return isBlank(c) || c == '>' || c == '<'; }, '"', "&#34;");
        replace(m_pos, m_pos, "\"");
    }

    // An attribute's value up to where `ends` says, with its references
    // repaired and `escaped`, which XML does not allow there, as `escapedAs`.
    template <typename Ends>
    void attributeValue(Ends ends, char escaped, const char* escapedAs) {
        while (m_pos < m_size && !ends(m_data[m_pos])) {
            if (m_data[m_pos] == '&') {
                reference(false);
                continue;
            }
            if (m_data[m_pos] == escaped)
                replace(m_pos, m_pos + 1, escapedAs);
            ++m_pos;
        }
    }

    void open(const OpenElement& element) {
        if (m_open.size() == kMaxDepth) {
            m_size = m_pos;
            return;
        }
        m_open.push_back(element);
    }

    void endTag() {
        const qsizetype start = m_pos;
        const qsizetype nameStart = m_pos + 2;
        qsizetype nameEnd = nameStart;
        while (nameEnd < m_size && isNameCharacter(m_data[nameEnd]))
            ++nameEnd;
        if (nameEnd == nameStart || !isNameStart(m_data[nameStart])) {
            addBare(m_pos);
            ++m_pos;
            return;
        }
        m_pos = nameEnd;
        skipBlanks();
        const bool clean = m_pos < m_size && m_data[m_pos] == '>';
        if (!clean) {
            // What follows the name up to the ">" means nothing.
            while (m_pos < m_size && m_data[m_pos] != '>' && m_data[m_pos] != '<')
                ++m_pos;
        }
        if (m_pos < m_size && m_data[m_pos] == '>')
            ++m_pos;

        const qsizetype length = nameEnd - nameStart;
        const std::uint32_t hash = hashOf(m_data + nameStart, length);
        const std::size_t reach = std::min(m_open.size(), kEndTagReach);
        std::size_t found = m_open.size();
        for (std::size_t i = m_open.size(); i > m_open.size() - reach; --i) {
            const OpenElement& element = m_open[i - 1];
            if (element.hash == hash && element.nameLength == length &&
                std::memcmp(m_data + element.nameStart, m_data + nameStart, std::size_t(length)) ==
                    0) {
                found = i - 1;
                break;
            }
        }
        if (found == m_open.size()) {
            if (m_open.empty() || (clean && !isBrokenNameOf(m_open.back(), nameStart, length)))
                return replace(start, m_pos, {});
            found = m_open.size() - 1;
        }
        if (found + 1 < m_open.size()) {
            m_closing.clear();
            for (std::size_t i = m_open.size(); i > found + 1; --i)
                appendEndTag(m_open[i - 1]);
            replace(start, start, m_closing);
        }
        if (!clean) {
            m_closing.clear();
            appendEndTag(m_open[found]);
            replace(start, m_pos, m_closing);
        }
        m_open.resize(found);
    }

    void appendEndTag(const OpenElement& element) {
        m_closing.append("</").append(m_data + element.nameStart, element.nameLength).append('>');
    }

    // Whether an end tag that names no open element most likely ends the
    // current one all the same, as the XML parser would take it: when one
    // name starts the other ("<lastBui"ldDate>" ... "</lastBuildDate>"). A
    // broken end tag ("</tit" cut off, "</g"enerator>") is taken so as well.
    // Any other is a stray one (a "</p>" with no "<p>") and means nothing.
    bool isBrokenNameOf(const OpenElement& current, qsizetype nameStart, qsizetype length) const {
        const qsizetype shorter = std::min(current.nameLength, length);
        return std::memcmp(m_data + current.nameStart, m_data + nameStart, std::size_t(shorter)) ==
               0;
    }

    // The "&" at m_pos: a named reference is written as its characters where
    // they are plain text, else as numbers; a bare "&" is escaped.
    void reference(bool inText) {
        const qsizetype start = m_pos + 1;
        if (start < m_size && m_data[start] == '#') {
            const bool hex =
                start + 1 < m_size && (m_data[start + 1] == 'x' || m_data[start + 1] == 'X');
            const qsizetype digits = start + (hex ? 2 : 1);
            qsizetype end = digits;
            std::uint64_t value = 0;
            while (end < m_size && end - digits < kMaxNumberLength &&
                   (hex ? isHexDigit(m_data[end]) : isDigit(m_data[end]))) {
                const char d = m_data[end];
                value = value * (hex ? 16 : 10) +
                        std::uint64_t(isDigit(d) ? d - '0' : (d | 0x20) - 'a' + 10);
                ++end;
            }
            if (end > digits && end < m_size && m_data[end] == ';') {
                if (value > 0x10FFFF || !characterrules::isXmlCharacter(char32_t(value))) {
                    const bool invisible =
                        value != 0 && characterrules::isInvisibleControl(char32_t(value));
                    replace(m_pos, end + 1, invisible ? QByteArrayView() : "&#xFFFD;");
                } else if (hex && m_data[start + 1] == 'X') {
                    // XML knows "&#x" only; browsers read "&#X" as well.
                    replace(start + 1, start + 2, "x");
                }
                m_pos = end + 1;
                return;
            }
        } else {
            const std::string_view rest(m_data + start, std::size_t(m_size - start));
            if (const auto found = htmlentities::find(rest, htmlentities::Semicolon::Required)) {
                const qsizetype end = start + found->length;
                // Characters save the parser a reference each; "&" and "<" never
                // are plain, nor ">" after "]]", which would end a CDATA section.
                const bool plain = inText && found->first != '&' && found->first != '<' &&
                                   !(found->first == '>' && m_pos > 0 && m_data[m_pos - 1] == ']');
                replace(m_pos, end,
                        plain ? htmlentities::utf8(*found).view()
                              : htmlentities::numeric(*found).view());
                m_pos = end;
                return;
            }
        }
        if (inText)
            addBare(m_pos);
        else
            replace(m_pos, m_pos + 1, "&#38;");
        ++m_pos;
    }

    const char* m_data;
    qsizetype m_size;
    QByteArray& m_out;
    qsizetype m_pos = 0;
    qsizetype m_copyFrom = 0;  // the input up to here is in m_out, or dropped
    bool m_copying = false;    // whether anything changed, so that m_out is the output
    qsizetype m_written = 0;   // how much of m_out is written
    qsizetype m_nextLessThan = -1;
    qsizetype m_nextAmpersand = -1;
    qsizetype m_bareStart = 0;  // bare "&" and "<" not yet escaped
    qsizetype m_bareEnd = 0;
    std::vector<OpenElement> m_open;
    QByteArray m_closing;
};

}  // namespace

QByteArrayView repaired(QByteArrayView utf8, QByteArray& storage) {
    return Repair(utf8, storage).run();
}

}  // namespace markuprepair
