#include "feed/FeedReading.h"

#include <libxml/parser.h>
#include <array>
#include <cstring>

#include "feed/CaptionText.h"
#include "feed/FeedEncoding.h"
#include "feed/HtmlText.h"
#include "feed/MarkupRepair.h"
#include "feed/SaxAttribute.h"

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
// An end tag is matched against this many of the innermost open elements.
constexpr std::size_t kEndTagReach = 64;

enum class Format { Rss, Atom };

// Where an element's name comes from: its namespace, or, where a feed uses a
// prefix without declaring it, the prefix that everyone uses for it.
enum class Vocabulary { Rss, Atom, DublinCore, Media, Content, Itunes, Xhtml, Other };

// What an element is to the reader.
enum class Role {
    Root,
    Channel,  // RSS <channel>; the Atom <feed> is the root and its own channel
    Item,     // RSS <item>, Atom <entry>
    Title,
    OtherTitle,  // dc:title, media:title: the title of an item without <title>
    Link,        // RSS <link>, its text
    AtomLink,    // Atom <link>, in Atom feeds and in RSS ones: its attributes
    Guid,
    StandIn,      // text that stands in for a missing title: a description, a content
    MediaGroup,   // media:group, media:content, which hold a media:title
    InsideField,  // an element inside a title or description
    Skipped,      // an element that is read no further, and what it holds
};

// The other titles of an item, in the order they stand in for <title>.
enum OtherTitle { kDublinCoreTitle, kMediaTitle, kOtherTitleCount };

// The texts that stand in for a missing title, in the order they are tried.
enum StandIn {
    kDescription,     // RSS <description>
    kContentEncoded,  // content:encoded, <fullitem>
    kBody,            // xhtml:body, <body>
    kSummary,         // Atom <summary>
    kContent,         // Atom <content>
    kItunesSummary,
    kStandInCount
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

bool equalsEither(const xmlChar* a, const char* b, const char* c) {
    return equals(a, b) || equals(a, c);
}

Vocabulary vocabularyOfNamespace(const xmlChar* ns) {
    if (isRssNamespace(ns))
        return Vocabulary::Rss;
    if (equalsEither(ns, kAtom10Namespace, kAtom03Namespace))
        return Vocabulary::Atom;
    if (equalsEither(ns, "http://purl.org/dc/elements/1.1/", "http://purl.org/dc/elements/1.0/"))
        return Vocabulary::DublinCore;
    if (equalsEither(ns, "http://search.yahoo.com/mrss/", "http://search.yahoo.com/mrss"))
        return Vocabulary::Media;
    if (equals(ns, "http://purl.org/rss/1.0/modules/content/"))
        return Vocabulary::Content;
    if (ns &&
        QByteArrayView(reinterpret_cast<const char*>(ns))
                .compare("http://www.itunes.com/dtds/podcast-1.0.dtd", Qt::CaseInsensitive) == 0)
        return Vocabulary::Itunes;
    if (equals(ns, "http://www.w3.org/1999/xhtml"))
        return Vocabulary::Xhtml;
    return Vocabulary::Other;
}

Vocabulary vocabularyOfPrefix(const xmlChar* prefix) {
    static constexpr std::pair<const char*, Vocabulary> kUsual[] = {
        {"atom", Vocabulary::Atom},     {"dc", Vocabulary::DublinCore},
        {"media", Vocabulary::Media},   {"content", Vocabulary::Content},
        {"itunes", Vocabulary::Itunes}, {"xhtml", Vocabulary::Xhtml}};
    for (const auto& [name, vocabulary] : kUsual)
        if (equals(prefix, name))
            return vocabulary;
    return Vocabulary::Other;
}

Vocabulary vocabularyOf(const xmlChar* ns, const xmlChar* prefix) {
    if (prefix && (!ns || *ns == 0))
        return vocabularyOfPrefix(prefix);
    return vocabularyOfNamespace(ns);
}

bool isHtmlType(const QString& type) {
    const QStringView media = QStringView(type).left(type.indexOf(u';')).trimmed();
    return media.isEmpty() || media.compare(u"text/html", Qt::CaseInsensitive) == 0 ||
           media.compare(u"application/xhtml+xml", Qt::CaseInsensitive) == 0;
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
    const xmlChar* name;  // the parser's own copy, for the life of the parser
    QUrl base;
    Field* field = nullptr;  // where the text of this element goes
    int slot = 0;            // which other title or stand-in the field is
    // For a skipped element: the innermost open element that is not skipped.
    std::size_t anchor = 0;
};

struct PendingLink {
    QString address;
    QUrl base;
};

// An Atom link: the first of HTML type wins, else the first of any.
struct AtomLinkChoice {
    std::optional<PendingLink> link;
    bool isHtml = false;

    void offer(PendingLink offered, bool html) {
        if (link && (isHtml || !html))
            return;
        link = std::move(offered);
        isHtml = html;
    }
};

struct PendingItem {
    std::optional<QString> title;
    // Read only when the item has no title: most never are.
    std::array<std::optional<Field>, kOtherTitleCount> otherTitles;
    std::array<std::optional<Field>, kStandInCount> standIns;
    std::optional<PendingLink> link;
    AtomLinkChoice atomLink;
    std::optional<PendingLink> guid;
};

// What an item leaves once it ends: its link waits for the channel's, which
// relative links may need and which may come after the items.
struct FinishedItem {
    QString caption;
    std::optional<PendingLink> link;
};

// The first of the links that has an address.
std::optional<PendingLink> firstGiven(std::initializer_list<std::optional<PendingLink>*> links) {
    for (std::optional<PendingLink>* link : links)
        if (*link && !(*link)->address.isEmpty())
            return std::move(*link);
    return std::nullopt;
}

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
            return saxattribute::value(attribute);
        }
        return {};
    }
};

struct Placement {
    Role role;
    int slot = 0;
};

class Reader {
public:
    // A feed is read as it is written; one that is not well-formed is read
    // again once mended, in recovery mode.
    enum class Markup { AsWritten, Repaired };

    Reader(const QUrl& feedAddress, Markup markup) : m_feedAddress(feedAddress), m_markup(markup) {}
    // Nothing when the markup as written turned out not to be well-formed.
    std::optional<FeedHeadlines> read(QByteArrayView markup);

private:
    static void onStart(void* self, const xmlChar* name, const xmlChar* prefix, const xmlChar* ns,
                        int, const xmlChar**, int count, int, const xmlChar** attributes) {
        static_cast<Reader*>(self)->startElement(name, vocabularyOf(ns, prefix), ns,
                                                 Attributes{attributes, count});
    }
    static void onEnd(void* self, const xmlChar* name, const xmlChar*, const xmlChar*) {
        static_cast<Reader*>(self)->endElementNamed(name);
    }
    static void onText(void* self, const xmlChar* text, int size) {
        static_cast<Reader*>(self)->addText(reinterpret_cast<const char*>(text), size);
    }
    static void onFault(void* self, xmlErrorPtr fault) {
        static_cast<Reader*>(self)->countFault(*fault);
    }

    void startElement(const xmlChar* name, Vocabulary vocabulary, const xmlChar* ns,
                      const Attributes& attributes);
    std::optional<Placement> placementOf(const Frame* parent, const xmlChar* name,
                                         Vocabulary vocabulary) const;
    std::optional<Placement> itemFieldOf(const xmlChar* name, Vocabulary vocabulary) const;
    void enterField(Frame& frame, Role container, Vocabulary vocabulary,
                    const Attributes& attributes);
    void endElementNamed(const xmlChar* name);
    void endElement();
    void addText(const char* text, qsizetype size);
    void countFault(const xmlError& fault);
    static std::optional<TextKind> atomTextKind(const Attributes& attributes);
    void addAtomLink(const Attributes& attributes, const QUrl& base, Role container);
    void finishField(Frame& frame);
    QString textOf(const Field& field);
    void finishItem();
    QString resolved(const std::optional<PendingLink>& link, const QString& channelLink) const;

    xmlParserCtxtPtr m_parser = nullptr;
    QUrl m_feedAddress;
    Markup m_markup;
    bool m_malformed = false;
    int m_faults = 0;
    std::optional<Format> m_format;
    bool m_notAFeed = false;
    std::vector<Frame> m_frames;
    // The field being read; its frame says where the text it becomes goes.
    Field m_field;
    std::optional<QString> m_channelTitle;
    std::optional<PendingLink> m_channelLink;
    AtomLinkChoice m_channelAtomLink;
    std::optional<PendingItem> m_item;
    std::vector<FinishedItem> m_items;
    HtmlText m_html;
};

void Reader::countFault(const xmlError& fault) {
    if (m_markup == Markup::AsWritten) {
        // An undeclared namespace prefix breaks no structure; the prefix tells enough.
        if (fault.level >= XML_ERR_ERROR && fault.domain != XML_FROM_NAMESPACE) {
            m_malformed = true;
            xmlStopParser(m_parser);
        }
        return;
    }
    if (++m_faults == kMaxFaults)
        xmlStopParser(m_parser);
}

// The fields of an item, by name and vocabulary.
std::optional<Placement> Reader::itemFieldOf(const xmlChar* name, Vocabulary vocabulary) const {
    switch (vocabulary) {
        case Vocabulary::Rss:
            if (*m_format != Format::Rss)
                return std::nullopt;
            if (equals(name, "description"))
                return Placement{Role::StandIn, kDescription};
            if (equals(name, "guid"))
                return Placement{Role::Guid};
            if (equals(name, "fullitem"))
                return Placement{Role::StandIn, kContentEncoded};
            if (equals(name, "body"))
                return Placement{Role::StandIn, kBody};
            return std::nullopt;
        case Vocabulary::Atom:
            if (equals(name, "summary"))
                return Placement{Role::StandIn, kSummary};
            if (equals(name, "content"))
                return Placement{Role::StandIn, kContent};
            return std::nullopt;
        case Vocabulary::DublinCore:
            if (equals(name, "title"))
                return Placement{Role::OtherTitle, kDublinCoreTitle};
            return std::nullopt;
        case Vocabulary::Media:
            if (equals(name, "title"))
                return Placement{Role::OtherTitle, kMediaTitle};
            if (equals(name, "group") || equals(name, "content"))
                return Placement{Role::MediaGroup};
            return std::nullopt;
        case Vocabulary::Content:
            if (equals(name, "encoded"))
                return Placement{Role::StandIn, kContentEncoded};
            return std::nullopt;
        case Vocabulary::Itunes:
            if (equals(name, "summary"))
                return Placement{Role::StandIn, kItunesSummary};
            return std::nullopt;
        case Vocabulary::Xhtml:
            if (equals(name, "body"))
                return Placement{Role::StandIn, kBody};
            return std::nullopt;
        case Vocabulary::Other:
            break;
    }
    return std::nullopt;
}

std::optional<Placement> Reader::placementOf(const Frame* parent, const xmlChar* name,
                                             Vocabulary vocabulary) const {
    if (!parent)
        return Placement{Role::Root};
    switch (parent->role) {
        case Role::Title:
        case Role::OtherTitle:
        case Role::StandIn:
        case Role::InsideField:
            if (!parent->field)
                return std::nullopt;
            return Placement{Role::InsideField};
        case Role::MediaGroup:
            if (vocabulary == Vocabulary::Media && equals(name, "title"))
                return Placement{Role::OtherTitle, kMediaTitle};
            if (vocabulary == Vocabulary::Media && equals(name, "content"))
                return Placement{Role::MediaGroup};
            return std::nullopt;
        case Role::Root:
        case Role::Channel:
        case Role::Item:
            break;
        default:
            return std::nullopt;
    }
    const bool inItem = parent->role == Role::Item;
    if (*m_format == Format::Rss) {
        if (vocabulary == Vocabulary::Atom && equals(name, "link") && parent->role != Role::Root)
            return Placement{Role::AtomLink};
        if (vocabulary != Vocabulary::Rss)
            return inItem ? itemFieldOf(name, vocabulary) : std::nullopt;
        // RSS 2.0 items are children of the channel, RSS 1.0 items its siblings.
        if (equals(name, "item"))
            return Placement{Role::Item};
        if (parent->role == Role::Root) {
            if (equals(name, "channel"))
                return Placement{Role::Channel};
            return std::nullopt;
        }
        if (equals(name, "title"))
            return Placement{Role::Title};
        if (equals(name, "link"))
            return Placement{Role::Link};
        return inItem ? itemFieldOf(name, vocabulary) : std::nullopt;
    }
    if (vocabulary == Vocabulary::Atom) {
        if (equals(name, "entry") && parent->role == Role::Root)
            return Placement{Role::Item};
        if (equals(name, "title"))
            return Placement{Role::Title};
        if (equals(name, "link"))
            return Placement{Role::AtomLink};
    }
    return inItem ? itemFieldOf(name, vocabulary) : std::nullopt;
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
    AtomLinkChoice& target = container == Role::Item ? m_item->atomLink : m_channelAtomLink;
    target.offer(PendingLink{attributes.value("href").trimmed(), base},
                 isHtmlType(attributes.value("type")));
}

void Reader::startElement(const xmlChar* name, Vocabulary vocabulary, const xmlChar* ns,
                          const Attributes& attributes) {
    Frame* parent = m_frames.empty() ? nullptr : &m_frames.back();
    if (!parent) {
        if (equals(name, "rss") || equals(name, "RDF") || equals(name, "rdf")) {
            m_format = Format::Rss;
        } else if (equals(name, "feed") && vocabulary == Vocabulary::Atom && ns) {
            m_format = Format::Atom;
        } else {
            m_notAFeed = true;
            xmlStopParser(m_parser);
            return;
        }
    }
    std::optional<Placement> placement;
    std::size_t anchor = m_frames.size() - 1;
    if (parent && parent->role == Role::Skipped) {
        // An item inside an element left unclosed is still an item of the channel.
        anchor = parent->anchor;
        const Frame& open = m_frames[anchor];
        if (open.role == Role::Channel || open.role == Role::Root) {
            placement = placementOf(&open, name, vocabulary);
            if (placement && placement->role != Role::Item)
                placement.reset();
        }
        if (placement)
            parent = &m_frames[anchor];
    } else {
        placement = placementOf(parent, name, vocabulary);
    }
    QUrl base = parent ? parent->base : m_feedAddress;
    if (!placement) {
        m_frames.push_back(Frame{Role::Skipped, name, std::move(base), nullptr, 0, anchor});
        return;
    }
    if (const QString xmlBase = attributes.value("base", XML_XML_NAMESPACE).trimmed();
        !xmlBase.isEmpty())
        base = base.isEmpty() ? QUrl(xmlBase) : base.resolved(QUrl(xmlBase));
    Frame frame{placement->role, name, std::move(base), nullptr, placement->slot, 0};
    const Role container = parent ? parent->role : Role::Root;

    switch (frame.role) {
        case Role::Item:
            finishItem();
            m_item.emplace();
            break;
        case Role::AtomLink:
            if ((container == Role::Item && m_item) || container == Role::Channel ||
                (container == Role::Root && *m_format == Format::Atom))
                addAtomLink(attributes, frame.base, container);
            break;
        case Role::Title:
        case Role::OtherTitle:
        case Role::Link:
        case Role::Guid:
        case Role::StandIn:
            enterField(frame, container, vocabulary, attributes);
            if (!frame.field)
                frame.role = Role::Skipped;
            break;
        case Role::InsideField:
            frame.field = parent->field;
            if (frame.field->kind != TextKind::Plain)
                frame.field->source.append('<')
                    .append(reinterpret_cast<const char*>(name))
                    .append('>');
            break;
        default:
            break;
    }
    if (frame.role == Role::Skipped)
        frame.anchor = m_frames.size() - 1;
    m_frames.push_back(std::move(frame));
}

// Sets the frame up to gather the text of a title, link or description; leaves
// it without a field when that text is of no use.
void Reader::enterField(Frame& frame, Role container, Vocabulary vocabulary,
                        const Attributes& attributes) {
    // An item's fields after an item nested in it (a broken feed) belong to none.
    const bool inItem =
        (container == Role::Item || container == Role::MediaGroup) && m_item.has_value();
    const bool inChannel =
        container == Role::Channel || (*m_format == Format::Atom && container == Role::Root);
    if (!inItem && !inChannel)
        return;
    TextKind kind = TextKind::Plain;
    switch (frame.role) {
        case Role::Title: {
            // RSS titles are HTML in practice, whatever RSS says.
            const std::optional<TextKind> given =
                vocabulary == Vocabulary::Atom ? atomTextKind(attributes) : TextKind::Html;
            if (!given)
                return;
            kind = *given;
            break;
        }
        // Another title or a stand-in is needed only where the title is
        // missing or empty, and the first of each kind counts.
        case Role::OtherTitle:
        case Role::StandIn: {
            if (!inItem || (m_item->title && !m_item->title->isEmpty()))
                return;
            const std::optional<Field>& raw = frame.role == Role::OtherTitle
                                                  ? m_item->otherTitles[std::size_t(frame.slot)]
                                                  : m_item->standIns[std::size_t(frame.slot)];
            if (raw)
                return;
            if (vocabulary == Vocabulary::Atom) {
                const std::optional<TextKind> given = atomTextKind(attributes);
                if (!given)
                    return;
                kind = *given;
            } else {
                kind = frame.slot == kBody && frame.role == Role::StandIn ? TextKind::Xhtml
                                                                          : TextKind::Html;
            }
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
    m_field = Field{kind, {}};
    frame.field = &m_field;
}

void Reader::addText(const char* value, qsizetype size) {
    if (m_frames.empty() || !m_frames.back().field)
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

// The parser ends its innermost open element. Where it dropped a start tag it
// could not finish without ending it, the reader's elements go deeper than
// the parser's: those above the one that ends are ended with it.
void Reader::endElementNamed(const xmlChar* name) {
    const std::size_t reach = std::min(m_frames.size(), kEndTagReach);
    for (std::size_t i = m_frames.size(); i > m_frames.size() - reach; --i) {
        const xmlChar* open = m_frames[i - 1].name;
        if (open == name || equals(open, reinterpret_cast<const char*>(name))) {
            while (m_frames.size() >= i)
                endElement();
            return;
        }
    }
    endElement();
}

void Reader::endElement() {
    if (m_frames.empty())
        return;
    Frame& frame = m_frames.back();
    switch (frame.role) {
        case Role::Item:
            finishItem();
            break;
        case Role::InsideField:
            if (frame.field->kind != TextKind::Plain)
                frame.field->source.append("</")
                    .append(reinterpret_cast<const char*>(frame.name))
                    .append('>');
            break;
        case Role::Title:
        case Role::OtherTitle:
        case Role::Link:
        case Role::Guid:
        case Role::StandIn:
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
    const bool inItem =
        m_frames.size() >= 2 && m_frames[m_frames.size() - 2].role == Role::Item && m_item;
    switch (frame.role) {
        case Role::OtherTitle:
        case Role::StandIn: {
            std::optional<Field>& raw = frame.role == Role::OtherTitle
                                            ? m_item->otherTitles[std::size_t(frame.slot)]
                                            : m_item->standIns[std::size_t(frame.slot)];
            if (!raw)
                raw = std::move(*frame.field);
            return;
        }
        case Role::Title: {
            std::optional<QString>& target = inItem ? m_item->title : m_channelTitle;
            if (!target)
                target = textOf(*frame.field);
            return;
        }
        default: {
            std::optional<PendingLink>& target = !inItem                    ? m_channelLink
                                                 : frame.role == Role::Link ? m_item->link
                                                                            : m_item->guid;
            if (!target)
                target = PendingLink{textOf(*frame.field), frame.base};
        }
    }
}

void Reader::finishItem() {
    if (!m_item)
        return;
    PendingItem& item = *m_item;
    QString caption = item.title.value_or(QString());
    for (const std::optional<Field>& other : item.otherTitles)
        if (caption.isEmpty() && other)
            caption = textOf(*other);
    for (const std::optional<Field>& standIn : item.standIns)
        if (caption.isEmpty() && standIn)
            caption = captiontext::summary(textOf(*standIn));
    m_items.push_back(FinishedItem{captiontext::cut(caption),
                                   firstGiven({&item.link, &item.atomLink.link, &item.guid})});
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

std::optional<FeedHeadlines> Reader::read(QByteArrayView markup) {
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
    // No network and no entity handling, so that a feed cannot make the
    // parser fetch or expand anything; the text is UTF-8 by now, whatever its
    // declaration says. Mended markup is read in recovery mode, so that a
    // broken feed still shows what it holds.
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC;
    if (m_markup == Markup::Repaired)
        options |= XML_PARSE_RECOVER;
    xmlCtxtUseOptions(m_parser, options);
    xmlParseDocument(m_parser);
    // A feed that breaks off ends every element still open where it stops;
    // their names belong to the parser.
    if (!m_malformed) {
        while (!m_frames.empty())
            endElement();
        finishItem();
    }
    xmlFreeParserCtxt(m_parser);
    m_parser = nullptr;
    if (m_malformed)
        return std::nullopt;

    result.isFeed = m_format.has_value() && !m_notAFeed;
    result.channelTitle = m_channelTitle;
    result.channelLink = resolved(firstGiven({&m_channelLink, &m_channelAtomLink.link}), QString());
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
    QByteArray decoded;
    QByteArrayView utf8 = feedencoding::toUtf8(bytes, decoded);
    // A blank line before the XML declaration is a fault to the parser, and
    // a common one; it means nothing.
    while (!utf8.isEmpty() && (utf8.front() == ' ' || utf8.front() == '\t' ||
                               utf8.front() == '\r' || utf8.front() == '\n'))
        utf8 = utf8.sliced(1);
    // Most feeds are well-formed: those are read as they are, and only the
    // others are mended first.
    if (std::optional<FeedHeadlines> read =
            Reader(feedAddress, Reader::Markup::AsWritten).read(utf8))
        return *std::move(read);
    QByteArray repaired;
    return Reader(feedAddress, Reader::Markup::Repaired)
        .read(markuprepair::repaired(utf8, repaired))
        .value_or(FeedHeadlines{});
}

}  // namespace headlines
