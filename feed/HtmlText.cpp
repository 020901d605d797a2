#include "feed/HtmlText.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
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

struct HtmlText::Parser {
    htmlParserCtxtPtr context = htmlNewParserCtxt();
    ~Parser() { htmlFreeParserCtxt(context); }
};

HtmlText::HtmlText() : m_parser(std::make_unique<Parser>()) {}

HtmlText::~HtmlText() = default;

namespace {

const char* nameOf(xmlNodePtr node) {
    return reinterpret_cast<const char*>(node->name);
}

// Walks the tree without recursion: a hostile document may nest deeply.
void appendTree(xmlNodePtr root, CaptionText& out) {
    xmlNodePtr node = root;
    while (node && !out.isFull()) {
        bool descend = false;
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content) {
                const auto* text = reinterpret_cast<const char*>(node->content);
                out.addUtf8(text, qsizetype(std::strlen(text)));
            }
        } else if (node->type == XML_ELEMENT_NODE && node->name) {
            if (!htmltext::isHiddenElement(nameOf(node))) {
                if (htmltext::isBlockElement(nameOf(node)))
                    out.addBreak();
                descend = node->children != nullptr;
            }
        }
        if (descend) {
            node = node->children;
            continue;
        }
        // Leave finished elements, closing their blocks, until a sibling follows.
        while (node && node != root && !node->next) {
            node = node->parent;
            if (node && node->type == XML_ELEMENT_NODE && htmltext::isBlockElement(nameOf(node)))
                out.addBreak();
        }
        if (!node || node == root)
            break;
        node = node->next;
    }
}

// libxml2's HTML parser knows only the HTML 4 names, and only with their ";":
// every name a browser knows is written as its number first.
QByteArray withNumericReferences(QByteArrayView html) {
    QByteArray out;
    qsizetype copied = 0;
    for (qsizetype amp = html.indexOf('&'); amp >= 0; amp = html.indexOf('&', amp + 1)) {
        const QByteArrayView rest = html.sliced(amp + 1);
        const auto found =
            htmlentities::find(std::string_view(rest.data(), std::size_t(rest.size())),
                               htmlentities::Semicolon::Optional);
        if (!found)
            continue;
        if (out.isEmpty())
            out.reserve(html.size() + 16);
        out.append(html.sliced(copied, amp - copied));
        out.append(htmlentities::numeric(*found).view());
        copied = amp + 1 + found->length;
        amp = copied - 1;
    }
    if (copied == 0)
        return html.toByteArray();
    return out.append(html.sliced(copied));
}

}  // namespace

void HtmlText::appendTo(QByteArrayView html, CaptionText& out) {
    if (html.isEmpty() || out.isFull())
        return;
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_NONET | HTML_PARSE_NOIMPLIED | HTML_PARSE_IGNORE_ENC;
    const QByteArray source = withNumericReferences(html);
    htmlDocPtr document = htmlCtxtReadMemory(m_parser->context, source.constData(),
                                             int(source.size()), nullptr, "UTF-8", options);
    if (!document)
        return;
    for (xmlNodePtr top = document->children; top; top = top->next)
        appendTree(top, out);
    xmlFreeDoc(document);
}
