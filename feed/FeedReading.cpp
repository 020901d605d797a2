#include "feed/FeedReading.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <cstring>

#include "feed/CaptionText.h"
#include "feed/FeedEncoding.h"
#include "feed/HtmlText.h"
#include "feed/MarkupRepair.h"

namespace headlines {
namespace {

constexpr const char* kAtom10Namespace = "http://www.w3.org/2005/Atom";
constexpr const char* kAtom03Namespace = "http://purl.org/atom/ns#";

// A field's markup is kept up to this size: far more than a caption shows, and
// a bound on what one hostile element can cost.
constexpr qsizetype kMaxFieldSource = 64 * 1024;
// A source with more faults than this is not worth reading on: each fault
// costs the parser a formatted message, and a hostile source is made of them.
constexpr int kMaxFaults = 1000;

enum class Format { Rss, Atom };

// What an element is to the reader.
enum class Role {
    Root,
    Channel,  // RSS <channel>; the Atom <feed> is the root and its own channel
    Item,     // RSS <item>, Atom <entry>
    Title,
    Link,
    Guid,
    Description,  // RSS <description>, Atom <summary>
    Content,      // Atom <content>
    InsideField,  // an element inside a title or description
};

enum class TextKind { Plain, Html, Xhtml };

bool equals(const xmlChar* a, const char* b) {
    return a && std::strcmp(reinterpret_cast<const char*>(a), b) == 0;
}

// RSS elements have no namespace, except in RSS 0.90 and 1.0 (and a few RSS
// 2.0 feeds that give themselves one).
bool isRssNamespace(const xmlChar* ns) {
    return !ns || *ns == 0 || equals(ns, "http://purl.org/rss/1.0/") ||
           equals(ns, "http://my.netscape.com/rdf/simple/0.9/") ||
           equals(ns, "http://backend.userland.com/rss2");
}

// Whether HTML text holds a tag or a character reference.
bool mayHoldMarkup(const QByteArray& html) {
    if (html.contains('<'))
        return true;
    for (qsizetype amp = html.indexOf('&'); amp >= 0; amp = html.indexOf('&', amp + 1)) {
        const char next = amp + 1 < html.size() ? html[amp + 1] : ' ';
        if (next == '#' || (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z'))
            return true;
    }
    return false;
}

bool startsWithWebScheme(const QString& address) {
    // By hand: Qt's case-blind comparison costs more than the rest of a link.
    constexpr char16_t kHttps[] = u"https://";
    qsizetype i = 0;
    for (; i < 8 && i < address.size(); ++i) {
        const char16_t c = address[i].unicode();
        const char16_t lower = (c >= u'A' && c <= u'Z') ? char16_t(c + 0x20) : c;
        if (lower != kHttps[i])
            break;
    }
    // "http" then "://" directly, or "https://".
    return i == 8 || (i == 4 && address.size() >= 7 && QStringView(address).sliced(4, 3) == u"://");
}

bool isWebScheme(const QString& scheme) {
    return scheme.compare(u"http", Qt::CaseInsensitive) == 0 ||
           scheme.compare(u"https", Qt::CaseInsensitive) == 0;
}

struct Field {
    TextKind kind = TextKind::Plain;
    QByteArray source;  // UTF-8: plain text, or markup for the HTML parser
};

struct Frame {
    Role role;
    QUrl base;
    Field* field = nullptr;  // where the text of this element goes
    QByteArray closingTag;   // of an element inside an HTML field
};

struct PendingLink {
    QString address;
    QUrl base;
};

struct PendingItem {
    std::optional<QString> title;
    // Read only when the item has no title: most never are.
    std::optional<Field> description;
    std::optional<Field> content;
    std::optional<PendingLink> link;
    std::optional<PendingLink> guid;
};

// What an item leaves once it ends: its link waits for the channel's, which
// relative links may need and which may come after the items.
struct FinishedItem {
    QString caption;
    std::optional<PendingLink> link;
};

struct Attributes {
    const xmlChar** values;  // five pointers each: name, prefix, namespace, value, value end
    int count;

    QString value(const char* name, const xmlChar* ns = nullptr) const {
        for (int i = 0; i < count; ++i) {
            const xmlChar** attribute = values + 5 * i;
            if (!equals(attribute[0], name))
                continue;
            if (ns ? !equals(attribute[2], reinterpret_cast<const char*>(ns))
                   : attribute[2] != nullptr)
                continue;
            const auto* begin = reinterpret_cast<const char*>(attribute[3]);
            // Without entity substitution libxml2 hands an "&" on as "&#38;",
            // its one reference left in attribute values.
            return QString::fromUtf8(begin, reinterpret_cast<const char*>(attribute[4]) - begin)
                .replace(QStringLiteral("&#38;"), QStringLiteral("&"));
        }
        return {};
    }
};

class Reader {
public:
    explicit Reader(const QUrl& feedAddress) : m_feedAddress(feedAddress) {}
    FeedHeadlines read(QByteArrayView markup);

private:
    static void onStart(void* self, const xmlChar* name, const xmlChar*, const xmlChar* ns, int,
                        const xmlChar**, int count, int, const xmlChar** attributes) {
        auto* reader = static_cast<Reader*>(self);
        reader->followParserDepth();
        reader->startElement(name, ns, Attributes{attributes, count});
    }
    static void onEnd(void* self, const xmlChar*, const xmlChar*, const xmlChar*) {
        auto* reader = static_cast<Reader*>(self);
        reader->followParserDepth();
        reader->endElement();
    }
    static void onText(void* self, const xmlChar* text, int size) {
        auto* reader = static_cast<Reader*>(self);
        reader->followParserDepth();
        reader->addText(reinterpret_cast<const char*>(text), size);
    }
    static void onFault(void* self, xmlErrorPtr) { static_cast<Reader*>(self)->countFault(); }

    void startElement(const xmlChar* name, const xmlChar* ns, const Attributes& attributes);
    void enterField(Frame& frame, Role container, const Attributes& attributes);
    void endElement();
    void addText(const char* text, qsizetype size);
    void countFault();
    void followParserDepth();
    void skipElement() { ++m_skipDepth; }
    std::optional<Role> roleOf(const Frame* parent, const xmlChar* name, const xmlChar* ns) const;
    static std::optional<TextKind> atomTextKind(const Attributes& attributes);
    void addAtomLink(const Attributes& attributes, const QUrl& base, Role container);
    void finishField(Frame& frame);
    QString textOf(const Field& field);
    void finishItem();
    QString resolved(const std::optional<PendingLink>& link, const QString& channelLink) const;

    xmlParserCtxtPtr m_parser = nullptr;
    int m_faults = 0;
    int m_skipDepth = 0;  // inside an element that is read no further
    QUrl m_feedAddress;
    std::optional<Format> m_format;
    bool m_notAFeed = false;
    QByteArray m_atomNamespace;
    std::vector<Frame> m_frames;
    // The field being read, and where the text it becomes goes.
    Field m_field;
    std::optional<QString>* m_fieldTarget = nullptr;
    std::optional<Field>* m_rawTarget = nullptr;
    std::optional<QString> m_channelTitle;
    std::optional<PendingLink> m_channelLink;
    std::optional<PendingItem> m_item;
    std::vector<FinishedItem> m_items;
    HtmlText m_html;
};

void Reader::countFault() {
    if (++m_faults == kMaxFaults)
        xmlStopParser(m_parser);
}

// A start tag that the parser cannot finish (an attribute it cannot read) is
// reported as started but never as ended: the parser has dropped it, so the
// reader ends it too, and stays in step with the parser's own open elements.
void Reader::followParserDepth() {
    const auto open = std::size_t(std::max(m_parser->nameNr, 0));
    while (m_frames.size() + std::size_t(m_skipDepth) > open)
        endElement();
}

std::optional<Role> Reader::roleOf(const Frame* parent, const xmlChar* name,
                                   const xmlChar* ns) const {
    if (!parent)
        return Role::Root;
    switch (parent->role) {
        case Role::Title:
        case Role::Description:
        case Role::Content:
        case Role::InsideField:
            return parent->field ? std::optional(Role::InsideField) : std::nullopt;
        case Role::Link:
        case Role::Guid:
            return std::nullopt;
        default:
            break;
    }
    const bool own =
        *m_format == Format::Rss ? isRssNamespace(ns) : equals(ns, m_atomNamespace.constData());
    if (!own)
        return std::nullopt;
    const bool inItem = parent->role == Role::Item;
    if (*m_format == Format::Rss) {
        // RSS 2.0 items are children of the channel, RSS 1.0 items its siblings.
        if (equals(name, "item"))
            return Role::Item;
        if (parent->role == Role::Root)
            return equals(name, "channel") ? std::optional(Role::Channel) : std::nullopt;
        if (equals(name, "title"))
            return Role::Title;
        if (equals(name, "link"))
            return Role::Link;
        if (inItem && equals(name, "description"))
            return Role::Description;
        if (inItem && equals(name, "guid"))
            return Role::Guid;
        return std::nullopt;
    }
    if (equals(name, "entry") && parent->role == Role::Root)
        return Role::Item;
    if (equals(name, "title"))
        return Role::Title;
    if (equals(name, "link"))
        return Role::Link;
    if (inItem && equals(name, "summary"))
        return Role::Description;
    if (inItem && equals(name, "content"))
        return Role::Content;
    return std::nullopt;
}

// Atom 1.0 says "text", "html" or "xhtml"; Atom 0.3 gives a media type and a mode.
std::optional<TextKind> Reader::atomTextKind(const Attributes& attributes) {
    const QString type = attributes.value("type").trimmed().toLower();
    const QString mode = attributes.value("mode").trimmed().toLower();
    if (mode == u"base64" || !attributes.value("src").isEmpty())
        return std::nullopt;
    if (type.isEmpty() || type == u"text" || type == u"text/plain")
        return TextKind::Plain;
    if (type == u"html" || type == u"text/html")
        return mode == u"xml" ? TextKind::Xhtml : TextKind::Html;
    if (type == u"xhtml" || type == u"application/xhtml+xml")
        return TextKind::Xhtml;
    return std::nullopt;
}

void Reader::addAtomLink(const Attributes& attributes, const QUrl& base, Role container) {
    const QString rel = attributes.value("rel").trimmed();
    if (!rel.isEmpty() && rel != u"alternate" &&
        rel != u"http://www.iana.org/assignments/relation/alternate")
        return;
    std::optional<PendingLink>& target = container == Role::Item ? m_item->link : m_channelLink;
    if (!target)
        target = PendingLink{attributes.value("href").trimmed(), base};
}

void Reader::startElement(const xmlChar* name, const xmlChar* ns, const Attributes& attributes) {
    if (m_skipDepth > 0)
        return skipElement();
    Frame* parent = m_frames.empty() ? nullptr : &m_frames.back();
    if (!parent) {
        if (equals(name, "rss") || equals(name, "RDF") || equals(name, "rdf")) {
            m_format = Format::Rss;
        } else if (equals(name, "feed") &&
                   (equals(ns, kAtom10Namespace) || equals(ns, kAtom03Namespace))) {
            m_format = Format::Atom;
            m_atomNamespace = reinterpret_cast<const char*>(ns);
        } else {
            m_notAFeed = true;
            xmlStopParser(m_parser);
            return;
        }
    }
    const std::optional<Role> role = roleOf(parent, name, ns);
    if (!role)
        return skipElement();
    QUrl base = parent ? parent->base : m_feedAddress;
    if (const QString xmlBase = attributes.value("base", XML_XML_NAMESPACE).trimmed();
        !xmlBase.isEmpty())
        base = base.isEmpty() ? QUrl(xmlBase) : base.resolved(QUrl(xmlBase));
    Frame frame{*role, base, nullptr, {}};
    const Role container = parent ? parent->role : Role::Root;

    switch (*role) {
        case Role::Item:
            finishItem();
            m_item.emplace();
            break;
        case Role::Link:
            if (*m_format == Format::Atom) {
                if ((container == Role::Item && m_item) || container == Role::Root)
                    addAtomLink(attributes, base, container);
                return skipElement();
            }
            [[fallthrough]];
        case Role::Title:
        case Role::Guid:
        case Role::Description:
        case Role::Content:
            enterField(frame, container, attributes);
            if (!frame.field)
                return skipElement();
            break;
        case Role::InsideField:
            frame.field = parent->field;
            if (frame.field->kind != TextKind::Plain) {
                const char* tag = reinterpret_cast<const char*>(name);
                frame.field->source.append('<').append(tag).append('>');
                frame.closingTag = QByteArray("</") + tag + '>';
            }
            break;
        default:
            break;
    }
    m_frames.push_back(std::move(frame));
}

// Sets the frame up to gather the text of a title, link or description; leaves
// it without a field when that text is of no use.
void Reader::enterField(Frame& frame, Role container, const Attributes& attributes) {
    m_rawTarget = nullptr;
    // An item's fields after an item nested in it (a broken feed) belong to none.
    const bool inItem = container == Role::Item && m_item.has_value();
    const bool inChannel =
        container == Role::Channel || (*m_format == Format::Atom && container == Role::Root);
    if (!inItem && !inChannel)
        return;
    std::optional<QString>* target = nullptr;
    TextKind kind = TextKind::Plain;
    switch (frame.role) {
        case Role::Title:
            target = inItem ? &m_item->title : &m_channelTitle;
            break;
        // A description stands in for a missing title only, and the first counts.
        case Role::Description:
        case Role::Content: {
            std::optional<Field>& raw =
                frame.role == Role::Description ? m_item->description : m_item->content;
            if (raw || (m_item->title && !m_item->title->isEmpty()))
                return;
            m_rawTarget = &raw;
            break;
        }
        case Role::Guid:
            if (attributes.value("isPermaLink").trimmed().compare(u"false", Qt::CaseInsensitive) ==
                0)
                return;
            break;
        default:
            break;
    }
    if (target || m_rawTarget) {
        // RSS titles and descriptions are HTML in practice, whatever RSS says.
        const std::optional<TextKind> given =
            *m_format == Format::Rss ? TextKind::Html : atomTextKind(attributes);
        if (!given) {
            m_rawTarget = nullptr;
            return;
        }
        kind = *given;
    }
    m_field = Field{kind, {}};
    m_fieldTarget = target;
    frame.field = &m_field;
}

void Reader::addText(const char* value, qsizetype size) {
    if (m_skipDepth > 0 || m_frames.empty() || !m_frames.back().field)
        return;
    Field& field = *m_frames.back().field;
    size = std::min(size, kMaxFieldSource - field.source.size());
    if (size <= 0)
        return;
    if (field.kind != TextKind::Xhtml) {
        field.source.append(value, size);
        return;
    }
    // XHTML text is text, not markup: keep it so for the HTML parser.
    for (qsizetype i = 0; i < size; ++i) {
        if (value[i] == '<')
            field.source.append("&lt;");
        else if (value[i] == '&')
            field.source.append("&amp;");
        else
            field.source.append(value[i]);
    }
}

void Reader::endElement() {
    if (m_skipDepth > 0) {
        --m_skipDepth;
        return;
    }
    if (m_frames.empty())
        return;
    Frame& frame = m_frames.back();
    switch (frame.role) {
        case Role::Item:
            finishItem();
            break;
        case Role::InsideField:
            frame.field->source.append(frame.closingTag);
            break;
        case Role::Title:
        case Role::Link:
        case Role::Guid:
        case Role::Description:
        case Role::Content:
            if (frame.field)
                finishField(frame);
            break;
        default:
            break;
    }
    m_frames.pop_back();
}

QString Reader::textOf(const Field& field) {
    CaptionText text;
    const QByteArray& source = field.source;
    // Most titles hold no markup at all: they need no HTML parser.
    if (field.kind == TextKind::Plain || !mayHoldMarkup(source))
        text.addUtf8(source.constData(), source.size());
    else
        m_html.appendTo(source, text);
    return text.text();
}

void Reader::finishField(Frame& frame) {
    if (m_rawTarget) {
        if (!*m_rawTarget)
            *m_rawTarget = std::move(*frame.field);
        m_rawTarget = nullptr;
        return;
    }
    const QString value = textOf(*frame.field);
    if (m_fieldTarget) {
        if (!*m_fieldTarget)
            *m_fieldTarget = value;
    } else if (frame.role == Role::Link || frame.role == Role::Guid) {
        const bool inItem =
            m_frames.size() >= 2 && m_frames[m_frames.size() - 2].role == Role::Item && m_item;
        std::optional<PendingLink>& target = !inItem                    ? m_channelLink
                                             : frame.role == Role::Link ? m_item->link
                                                                        : m_item->guid;
        if (!target)
            target = PendingLink{value, frame.base};
    }
    m_fieldTarget = nullptr;
}

void Reader::finishItem() {
    if (!m_item)
        return;
    PendingItem& item = *m_item;
    QString caption = item.title.value_or(QString());
    if (caption.isEmpty() && item.description)
        caption = captiontext::summary(textOf(*item.description));
    if (caption.isEmpty() && item.content)
        caption = captiontext::summary(textOf(*item.content));
    m_items.push_back(
        FinishedItem{captiontext::cut(caption), std::move(item.link ? item.link : item.guid)});
    m_item.reset();
}

QString Reader::resolved(const std::optional<PendingLink>& link, const QString& channelLink) const {
    if (!link || link->address.isEmpty())
        return {};
    if (startsWithWebScheme(link->address))
        return link->address;
    const QUrl written(link->address);
    if (!written.isRelative())
        return isWebScheme(written.scheme()) ? link->address : QString();
    QUrl base = link->base;
    if (base.isEmpty())
        base = QUrl(channelLink);
    const QUrl absolute = base.resolved(written);
    return isWebScheme(absolute.scheme()) && !absolute.isRelative() ? absolute.toString()
                                                                    : QString();
}

// The markup handed to the parser piece by piece, as a file would be: a
// parser made on memory first copies all of it, and a large feed then costs
// the time to touch that much fresh memory.
struct MarkupSource {
    QByteArrayView rest;

    static int read(void* self, char* buffer, int size) {
        QByteArrayView& rest = static_cast<MarkupSource*>(self)->rest;
        const qsizetype taken = std::min<qsizetype>(size, rest.size());
        if (taken > 0)
            std::memcpy(buffer, rest.data(), std::size_t(taken));
        rest = rest.sliced(taken);
        return int(taken);
    }
};

FeedHeadlines Reader::read(QByteArrayView markup) {
    FeedHeadlines result;
    MarkupSource source{markup};
    m_parser = xmlCreateIOParserCtxt(nullptr, nullptr, MarkupSource::read, nullptr, &source,
                                     XML_CHAR_ENCODING_NONE);
    if (!m_parser)
        return result;
    xmlSAXHandler& sax = *m_parser->sax;
    sax = xmlSAXHandler{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = onStart;
    sax.endElementNs = onEnd;
    sax.characters = onText;
    sax.cdataBlock = onText;
    sax.ignorableWhitespace = onText;
    sax.serror = onFault;
    m_parser->userData = this;
    // Recovering, so that broken feeds still show what they hold; no network
    // and no entity handling (the repaired markup holds no entity references
    // but the five of XML), so that a feed cannot make the parser fetch or
    // expand anything.
    xmlCtxtUseOptions(
        m_parser, XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlParseDocument(m_parser);
    xmlFreeParserCtxt(m_parser);
    m_parser = nullptr;
    m_skipDepth = 0;

    // A feed that breaks off ends every element still open where it stops.
    while (!m_frames.empty())
        endElement();
    finishItem();

    result.isFeed = m_format.has_value() && !m_notAFeed;
    result.channelTitle = m_channelTitle;
    result.channelLink = resolved(m_channelLink, QString());
    result.items.reserve(m_items.size());
    for (FinishedItem& item : m_items) {
        Headline headline;
        headline.caption = std::move(item.caption);
        headline.link = resolved(item.link, result.channelLink);
        result.items.push_back(std::move(headline));
    }
    if (result.channelTitle)
        result.channelTitle = captiontext::cut(*result.channelTitle);
    return result;
}

}  // namespace

FeedHeadlines readFeed(QByteArrayView bytes, const QUrl& feedAddress) {
    QByteArray decoded, repaired;
    return Reader(feedAddress)
        .read(markuprepair::repaired(feedencoding::toUtf8(bytes, decoded), repaired));
}

}  // namespace headlines
