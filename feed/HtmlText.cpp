#include "feed/HtmlText.h"

#include <libxml/HTMLparser.h>
#include <cstring>

#include "feed/CaptionText.h"
#include "feed/HtmlEntities.h"

namespace htmltext {

bool isBlockElement(const char* name) {
    static constexpr const char* kBlocks[] = {
        "address", "article", "aside", "blockquote", "br",  "caption",  "center",     "dd",
        "details", "dialog",  "div",   "dl",         "dt",  "fieldset", "figcaption", "figure",
        "footer",  "form",    "h1",    "h2",         "h3",  "h4",       "h5",         "h6",
        "header",  "hr",      "li",    "main",       "nav", "ol",       "p",          "pre",
        "section", "summary", "table", "tbody",      "td",  "tfoot",    "th",         "thead",
        "tr",      "ul",      "body",  "html"};
    for (const char* block : kBlocks)
        if (std::strcmp(name, block) == 0)
            return true;
    return false;
}

bool isHiddenElement(const char* name) {
    return std::strcmp(name, "script") == 0 || std::strcmp(name, "style") == 0;
}

}  // namespace htmltext

namespace {

// Text outside any element makes libxml2's HTML parser open a paragraph of its
// own, which would put a blank where the HTML has none ("<em>Nature</em>'s").
// Inside an element of a name no HTML uses, text stays where it is, and no
// end tag of the piece can close that element.
constexpr QByteArrayView kOpening = "<feedlark-text>";

// A numeric reference with no number ("&#ABC") is text to a browser, while
// libxml2's HTML parser drops its "&#".
bool startsNumber(QByteArrayView afterHash) {
    if (afterHash.isEmpty())
        return false;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isHexDigit = [&](char c) {
        return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    if (afterHash[0] == 'x' || afterHash[0] == 'X')
        return afterHash.size() > 1 && isHexDigit(afterHash[1]);
    return isDigit(afterHash[0]);
}

// The piece as libxml2's HTML parser reads it as a browser would: it knows only
// the HTML 4 names, and only with their ";", so every name a browser knows is
// written as its number, and an "&#" that starts no number as "&amp;#".
void writeForParser(QByteArrayView html, QByteArray& out) {
    out.clear();
    out.reserve(kOpening.size() + html.size() + 16);
    out.append(kOpening);
    qsizetype copied = 0;
    for (qsizetype amp = html.indexOf('&'); amp >= 0; amp = html.indexOf('&', amp + 1)) {
        const QByteArrayView rest = html.sliced(amp + 1);
        if (rest.startsWith('#')) {
            if (startsNumber(rest.sliced(1)))
                continue;
            out.append(html.sliced(copied, amp - copied)).append("&amp;");
            copied = amp + 1;
            continue;
        }
        const auto found =
            htmlentities::find(std::string_view(rest.data(), std::size_t(rest.size())),
                               htmlentities::Semicolon::Optional);
        if (!found)
            continue;
        out.append(html.sliced(copied, amp - copied));
        out.append(htmlentities::numeric(*found).view());
        copied = amp + 1 + found->length;
        amp = copied - 1;
    }
    out.append(html.sliced(copied));
}

// Each event comes with the parser, which carries its HtmlText.
HtmlText* ownerOf(void* parser) {
    return static_cast<HtmlText*>(static_cast<htmlParserCtxtPtr>(parser)->_private);
}

}  // namespace

HtmlText::HtmlText() : m_parser(htmlNewParserCtxt()) {
    if (!m_parser)
        return;
    // The parser's own handler builds a tree; this one takes the events.
    xmlSAXHandler& sax = *m_parser->sax;
    sax = xmlSAXHandler{};
    sax.initialized = 1;
    sax.startElement = onStart;
    sax.endElement = onEnd;
    sax.characters = onText;
    m_parser->_private = this;
}

HtmlText::~HtmlText() {
    if (m_parser)
        htmlFreeParserCtxt(m_parser);
}

void HtmlText::onStart(void* parser, const xmlChar* name, const xmlChar**) {
    HtmlText& self = *ownerOf(parser);
    const auto* tag = reinterpret_cast<const char*>(name);
    if (self.m_hiddenDepth > 0 || htmltext::isHiddenElement(tag))
        ++self.m_hiddenDepth;
    else if (htmltext::isBlockElement(tag))
        self.m_out->addBreak();
}

void HtmlText::onEnd(void* parser, const xmlChar* name) {
    HtmlText& self = *ownerOf(parser);
    if (self.m_hiddenDepth > 0)
        --self.m_hiddenDepth;
    else if (htmltext::isBlockElement(reinterpret_cast<const char*>(name)))
        self.m_out->addBreak();
}

void HtmlText::onText(void* parser, const xmlChar* text, int size) {
    HtmlText& self = *ownerOf(parser);
    if (self.m_hiddenDepth > 0)
        return;
    self.m_out->addUtf8(reinterpret_cast<const char*>(text), size);
    if (self.m_out->isFull())
        xmlStopParser(static_cast<htmlParserCtxtPtr>(parser));
}

void HtmlText::appendTo(QByteArrayView html, CaptionText& out) {
    if (html.isEmpty() || out.isFull() || !m_parser)
        return;
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_NONET | HTML_PARSE_NOIMPLIED | HTML_PARSE_IGNORE_ENC;
    writeForParser(html, m_source);
    m_out = &out;
    m_hiddenDepth = 0;
    // With the handler above no document is built, so there is none to free.
    htmlCtxtReadMemory(m_parser, m_source.constData(), int(m_source.size()), nullptr, "UTF-8",
                       options);
    m_out = nullptr;
}
