#include "feed/MarkupRepair.h"

#include <array>
#include <cstring>
#include <string_view>

#include "feed/HtmlEntities.h"

namespace markuprepair {
namespace {

constexpr qsizetype kMaxNumberLength = 10;

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isXmlCharacter(unsigned c) {
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r';
    return c < 0xD800 || (c >= 0xE000 && c < 0xFFFE) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The characters that end a run of text copied as it is, outside and inside a tag.
constexpr std::array<bool, 256> specials(bool inTag) {
    std::array<bool, 256> table{};
    table['<'] = table['&'] = true;
    if (inTag)
        table['>'] = table['"'] = table['\''] = true;
    return table;
}
constexpr std::array<bool, 256> kTextSpecial = specials(false);
constexpr std::array<bool, 256> kTagSpecial = specials(true);

class Repair {
public:
    explicit Repair(const QByteArray& in) : m_in(in) { m_out.reserve(in.size() + in.size() / 16); }

    QByteArray run() {
        while (m_pos < m_in.size()) {
            const qsizetype plain = plainRunEnd();
            if (plain > m_pos)
                out(QByteArrayView(m_in).sliced(m_pos, plain - m_pos));
            m_pos = plain;
            if (m_pos == m_in.size())
                break;
            const char c = m_in[m_pos];
            if (c == '<') {
                markup();
            } else if (c == '&') {
                reference();
            } else {
                // A quote or the end of a tag.
                if (m_inTag && (c == '"' || c == '\'')) {
                    if (!m_quote)
                        m_quote = c;
                    else if (m_quote == c)
                        m_quote = 0;
                } else if (m_inTag && !m_quote && c == '>') {
                    m_inTag = false;
                }
                out(QByteArrayView(&c, 1));
                ++m_pos;
            }
        }
        flushBareRun();
        return std::move(m_out);
    }

private:
    qsizetype plainRunEnd() const {
        const char* data = m_in.constData();
        const qsizetype size = m_in.size();
        qsizetype end = m_pos;
        if (m_inTag) {
            while (end < size && !kTagSpecial[static_cast<unsigned char>(data[end])])
                ++end;
        } else {
            while (end < size && !kTextSpecial[static_cast<unsigned char>(data[end])])
                ++end;
        }
        return end;
    }

    // Text characters that XML wants escaped. In text, a run of them goes into
    // one CDATA section rather than a reference each: a megabyte of "&" would
    // otherwise cost the parser a million calls.
    void addBare(char c) {
        if (m_inTag) {
            m_out.append(c == '&' ? "&#38;" : "&#60;");
            return;
        }
        m_bareRun.append(c);
    }

    void flushBareRun() {
        if (m_bareRun.isEmpty())
            return;
        if (m_bareRun.size() == 1)
            m_out.append(m_bareRun[0] == '&' ? "&#38;" : "&#60;");
        else
            m_out.append("<![CDATA[").append(m_bareRun).append("]]>");
        m_bareRun.clear();
    }

    void out(QByteArrayView text) {
        flushBareRun();
        m_out.append(text);
    }

    bool at(const char* text) const { return QByteArrayView(m_in).sliced(m_pos).startsWith(text); }

    // Copies up to and with `end`, or the rest of the text when it never comes.
    void copyThrough(const char* end) {
        const qsizetype found = m_in.indexOf(end, m_pos);
        const qsizetype stop = found < 0 ? m_in.size() : found + qsizetype(std::strlen(end));
        out(QByteArrayView(m_in).sliced(m_pos, stop - m_pos));
        m_pos = stop;
    }

    void markup() {
        const char next = m_pos + 1 < m_in.size() ? m_in[m_pos + 1] : ' ';
        const bool startsMarkup = isAsciiLetter(next) || next == '_' || next == ':' ||
                                  next == '/' || next == '!' || next == '?' || (next & 0x80);
        if (!startsMarkup) {
            addBare('<');
            ++m_pos;
            return;
        }
        flushBareRun();
        if (at("<!--"))
            return copyThrough("-->");
        if (at("<![CDATA["))
            return copyThrough("]]>");
        if (at("<?xml") && m_pos + 5 < m_in.size() &&
            (isBlank(m_in[m_pos + 5]) || m_in[m_pos + 5] == '?')) {
            const qsizetype end = m_in.indexOf("?>", m_pos);
            m_pos = end < 0 ? m_in.size() : end + 2;
            return;
        }
        if (at("<?"))
            return copyThrough("?>");
        m_inTag = true;
        m_quote = 0;
        out("<");
        ++m_pos;
    }

    void reference() {
        const qsizetype start = m_pos + 1;
        qsizetype end = start;
        if (end < m_in.size() && m_in[end] == '#') {
            const bool hex =
                end + 1 < m_in.size() && (m_in[end + 1] == 'x' || m_in[end + 1] == 'X');
            end += hex ? 2 : 1;
            const qsizetype digits = end;
            while (end < m_in.size() && end - digits < kMaxNumberLength &&
                   (hex ? isHexDigit(m_in[end]) : isDigit(m_in[end])))
                ++end;
            if (end > digits && end < m_in.size() && m_in[end] == ';') {
                bool ok = false;
                const uint value = m_in.mid(digits, end - digits).toUInt(&ok, hex ? 16 : 10);
                if (ok && isXmlCharacter(value))
                    out(QByteArrayView(m_in).sliced(m_pos, end + 1 - m_pos));
                else
                    out("&#xFFFD;");
                m_pos = end + 1;
                return;
            }
        } else {
            const std::string_view rest(m_in.constData() + start, std::size_t(m_in.size() - start));
            if (const auto found = htmlentities::find(rest, htmlentities::Semicolon::Required)) {
                flushBareRun();
                htmlentities::appendNumeric(m_out, *found);
                m_pos = start + found->length;
                return;
            }
        }
        addBare('&');
        ++m_pos;
    }

    const QByteArray& m_in;
    QByteArray m_out;
    qsizetype m_pos = 0;
    bool m_inTag = false;  // between the "<" and ">" of a tag
    char m_quote = 0;      // the quote of the attribute value being copied
    QByteArray m_bareRun;  // bare "&" and "<" not yet written
};

}  // namespace

QByteArray repaired(const QByteArray& utf8) {
    return Repair(utf8).run();
}

}  // namespace markuprepair
