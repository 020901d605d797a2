#include "feed/FeedReading.h"

#include <libxml/parser.h>
#include <algorithm>
#include <array>
#include <cstring>

#include "feed/AtomReader.h"
#include "feed/CaptionText.h"
#include "feed/FeedElements.h"
#include "feed/FeedEncoding.h"
#include "feed/FormatReader.h"
#include "feed/HtmlEntityHook.h"
#include "feed/HtmlText.h"
#include "feed/ItemDate.h"
#include "feed/ItemLinks.h"
#include "feed/MarkupRepair.h"

namespace headlines {
namespace {

using feedelements::Attributes;
using feedelements::equals;
using feedelements::Placement;
using feedelements::Role;
using feedelements::TextKind;
using feedelements::Vocabulary;
using itemlinks::AtomLinkChoice;
using itemlinks::firstGiven;
using itemlinks::PendingLink;
using itemlinks::resolved;

// A field's markup is kept up to this size: far more than a caption shows, and
// a bound on what one hostile element can cost.
constexpr qsizetype kMaxFieldSource = 64 * 1024;
// A source with more faults than this is not worth reading on: each fault
// costs the parser a formatted message, and a hostile source is made of them.
constexpr int kMaxFaults = 1000;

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

struct PendingItem {
    std::optional<QString> title;
    // Read only when the item has no title: most never are.
    std::array<std::optional<Field>, feedelements::kOtherTitleCount> otherTitles;
    std::array<std::optional<Field>, feedelements::kStandInCount> standIns;
    std::optional<PendingLink> link;
    AtomLinkChoice atomLink;
    std::optional<PendingLink> guid;  // a permalink guid, which stands in for the link
    // The guid or id, whatever it is, and the dates, as written: read once the item ends.
    std::optional<QByteArray> guidText;
    std::array<std::optional<QByteArray>, feedelements::kDateCount> dates;
};

// What an item leaves once it ends: its link waits for the channel's, which
// relative links may need and which may come after the items.
struct FinishedItem {
    QString caption;
    std::optional<PendingLink> link;
    QString guid;
    QDateTime published;
    ItemDescription description;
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
        Reader& reader = *static_cast<Reader*>(self);
        reader.closeDroppedElements();
        reader.startElement(name, feedelements::vocabularyOf(ns, prefix), ns,
                            Attributes{attributes, count});
    }
    static void onEnd(void* self, const xmlChar*, const xmlChar*, const xmlChar*) {
        Reader& reader = *static_cast<Reader*>(self);
        reader.closeDroppedElements();
        reader.endElement();
    }
    static void onText(void* self, const xmlChar* text, int size) {
        static_cast<Reader*>(self)->addText(reinterpret_cast<const char*>(text), size);
    }
    static xmlEntityPtr onEntity(void* self, const xmlChar* name) {
        Reader& reader = *static_cast<Reader*>(self);
        return reader.m_entities.entity(name,
                                        reader.m_parser->instate == XML_PARSER_ATTRIBUTE_VALUE);
    }
    static void onFault(void* self, xmlErrorPtr fault) {
        static_cast<Reader*>(self)->countFault(*fault);
    }

    void startElement(const xmlChar* name, Vocabulary vocabulary, const xmlChar* ns,
                      const Attributes& attributes);
    std::optional<Placement> placementOf(const Frame* parent, const xmlChar* name,
                                         Vocabulary vocabulary) const;
    void enterField(Frame& frame, Role container, Vocabulary vocabulary,
                    const Attributes& attributes);
    void closeDroppedElements();
    void endElement();
    void addText(const char* text, qsizetype size);
    void countFault(const xmlError& fault);
    void addAtomLink(const Attributes& attributes, const QUrl& base, Role container);
    void finishField(Frame& frame);
    QString textOf(const Field& field);
    void finishItem();

    xmlParserCtxtPtr m_parser = nullptr;
    QUrl m_feedAddress;
    Markup m_markup;
    bool m_malformed = false;
    int m_faults = 0;
    const FormatReader* m_format = nullptr;
    bool m_notAFeed = false;
    std::vector<Frame> m_frames;
    // The field being read; its frame says where the text it becomes goes.
    Field m_field;
    std::optional<QString> m_channelTitle;
    std::optional<QString> m_channelOtherTitle;  // dc:title, for a channel without <title>
    std::optional<PendingLink> m_channelLink;
    AtomLinkChoice m_channelAtomLink;
    std::optional<PendingItem> m_item;
    std::vector<FinishedItem> m_items;
    HtmlText m_html;
    HtmlEntityHook m_entities;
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

std::optional<Placement> Reader::placementOf(const Frame* parent, const xmlChar* name,
                                             Vocabulary vocabulary) const {
    if (!parent)
        return Placement{m_format->rootRole()};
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
                return Placement{Role::OtherTitle, feedelements::kMediaTitle};
            if (vocabulary == Vocabulary::Media && equals(name, "content"))
                return Placement{Role::MediaGroup};
            return std::nullopt;
        case Role::Root:
        case Role::Channel:
        case Role::Item:
            return m_format->placementOf(parent->role, name, vocabulary);
        default:
            return std::nullopt;
    }
}

void Reader::addAtomLink(const Attributes& attributes, const QUrl& base, Role container) {
    if (!atomreader::isAlternateLink(attributes))
        return;
    AtomLinkChoice& target = container == Role::Item ? m_item->atomLink : m_channelAtomLink;
    target.offer(PendingLink{attributes.value("href").trimmed(), base},
                 atomreader::isHtmlType(attributes.value("type")));
}

void Reader::startElement(const xmlChar* name, Vocabulary vocabulary, const xmlChar* ns,
                          const Attributes& attributes) {
    Frame* parent = m_frames.empty() ? nullptr : &m_frames.back();
    if (!m_format) {
        // The root element names the format. An XHTML page is read on for an
        // Atom feed inside it, as some sites wrap theirs; any other document
        // is no feed.
        const bool inPage = parent != nullptr;
        if (!inPage || vocabulary == Vocabulary::Atom)
            m_format = formatReaderOf(name, vocabulary, ns);
        if (!m_format) {
            m_notAFeed = true;
            if (!inPage && !equals(name, "html")) {
                xmlStopParser(m_parser);
                return;
            }
            m_frames.push_back(Frame{Role::Skipped, name, inPage ? parent->base : m_feedAddress,
                                     nullptr, 0, m_frames.size()});
            return;
        }
        m_notAFeed = false;
        parent = nullptr;  // the feed is the root of what is read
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
            if ((container == Role::Item && m_item) || container == Role::Channel)
                addAtomLink(attributes, frame.base, container);
            break;
        case Role::Title:
        case Role::OtherTitle:
        case Role::Link:
        case Role::Guid:
        case Role::Date:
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
    const bool inChannel = container == Role::Channel;
    if (!inItem && !inChannel)
        return;
    TextKind kind = TextKind::Plain;
    switch (frame.role) {
        case Role::Title: {
            // RSS titles are HTML in practice, whatever RSS says.
            const std::optional<TextKind> given =
                vocabulary == Vocabulary::Atom ? atomreader::textKind(attributes) : TextKind::Html;
            if (!given)
                return;
            kind = *given;
            break;
        }
        // Another title is needed only where the title is missing or empty,
        // and the first of each kind counts. A stand-in is also the item's
        // description: with a title, the first one given is enough.
        case Role::OtherTitle:
        case Role::StandIn: {
            if (inChannel && frame.role == Role::OtherTitle) {
                if (m_channelOtherTitle)
                    return;
                kind = TextKind::Html;
                break;
            }
            const bool titled = inItem && m_item->title && !m_item->title->isEmpty();
            if (!inItem || (titled && frame.role == Role::OtherTitle) ||
                (titled && std::any_of(m_item->standIns.begin(), m_item->standIns.end(),
                                       [](const auto& standIn) { return standIn.has_value(); })))
                return;
            const std::optional<Field>& raw = frame.role == Role::OtherTitle
                                                  ? m_item->otherTitles[std::size_t(frame.slot)]
                                                  : m_item->standIns[std::size_t(frame.slot)];
            if (raw)
                return;
            if (vocabulary == Vocabulary::Atom) {
                const std::optional<TextKind> given = atomreader::textKind(attributes);
                if (!given)
                    return;
                kind = *given;
            } else {
                kind = frame.slot == feedelements::kBody && frame.role == Role::StandIn
                           ? TextKind::Xhtml
                           : TextKind::Html;
            }
            break;
        }
        case Role::Date:
            if (!inItem || m_item->dates[std::size_t(frame.slot)])
                return;
            break;
        case Role::Guid:
            if (attributes.value("isPermaLink").trimmed().compare(u"false", Qt::CaseInsensitive) ==
                0)
                frame.slot = feedelements::kGuidOnly;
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

// Where the parser dropped a start tag that it could not finish, it leaves
// the element without ending it: the reader's elements then go deeper than
// the parser's. The parser's depth counts its open elements, the one that
// ends included when an element ends (libxml2 pushes a name after the start
// callback and pops it after the end callback), so the reader follows the
// parser's own record instead of matching names itself.
void Reader::closeDroppedElements() {
    const std::size_t depth = std::size_t(std::max(m_parser->nameNr, 0));
    while (m_frames.size() > depth)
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
        case Role::Date:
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
            if (m_frames[m_frames.size() - 2].role == Role::Channel) {
                if (frame.role == Role::OtherTitle && !m_channelOtherTitle)
                    m_channelOtherTitle = textOf(*frame.field);
                return;
            }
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
        case Role::Date: {
            if (!inItem)
                return;
            std::optional<QByteArray>& date = m_item->dates[std::size_t(frame.slot)];
            if (!date)
                date = std::move(frame.field->source);
            return;
        }
        case Role::Guid: {
            if (!inItem)
                return;
            if (frame.slot == feedelements::kGuidLink && !m_item->guid)
                m_item->guid = PendingLink{textOf(*frame.field), frame.base};
            if (!m_item->guidText)
                m_item->guidText = std::move(frame.field->source);
            return;
        }
        default: {
            std::optional<PendingLink>& target = !inItem ? m_channelLink : m_item->link;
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
    QDateTime published;
    for (const std::optional<QByteArray>& date : item.dates)
        if (!published.isValid() && date)
            published = itemdate::read(*date);
    m_items.push_back(FinishedItem{
        captiontext::cut(caption),
        firstGiven({&item.link, &item.atomLink.link, &item.guid}),
        item.guidText ? QString::fromUtf8(QByteArrayView(*item.guidText).trimmed()) : QString(),
        std::move(published),
        {}});
    for (const std::optional<Field>& standIn : item.standIns) {
        if (standIn) {
            m_items.back().description =
                ItemDescription::of(standIn->source, standIn->kind != TextKind::Plain &&
                                                         mayHoldMarkup(standIn->source));
            break;
        }
    }
    m_item.reset();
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
    // Only as the feed is written: in recovery mode, once it has met a fault,
    // libxml2 drops every named reference, and the mended markup holds none.
    if (m_markup == Markup::AsWritten)
        sax.getEntity = onEntity;
    m_parser->userData = this;
    // No network and no entity substitution, so that a feed cannot make the
    // parser fetch or expand anything of its own (the only entities known are
    // the fixed HTML names above); the text is UTF-8 by now, whatever its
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

    result.isFeed = m_format && !m_notAFeed;
    result.channelTitle = m_channelTitle;
    if ((!m_channelTitle || m_channelTitle->isEmpty()) && m_channelOtherTitle &&
        !m_channelOtherTitle->isEmpty())
        result.channelTitle = m_channelOtherTitle;
    result.channelLink = resolved(firstGiven({&m_channelLink, &m_channelAtomLink.link}), QString());
    result.items.reserve(m_items.size());
    for (FinishedItem& item : m_items) {
        Headline headline;
        headline.description = std::move(item.description);
        headline.caption = std::move(item.caption);
        headline.link = resolved(item.link, result.channelLink);
        headline.guid = std::move(item.guid);
        headline.published = std::move(item.published);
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
