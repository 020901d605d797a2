#include "options/OpmlFile.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>
#include <cstdio>
#include <cstring>

#include "feed/SaxAttribute.h"

namespace opmlfile {
namespace {

QString tooLarge() {
    return QStringLiteral("is larger than %1 MB").arg(kMaxFileSize >> 20);
}

bool named(const xmlChar* name, const char* expected) {
    return std::strcmp(reinterpret_cast<const char*>(name), expected) == 0;
}

// The value of an attribute without a namespace, its name matched without
// regard to letter case: some programs write "xmlURL".
QString attribute(const xmlChar** attributes, int count, const char* name) {
    for (int i = 0; i < count; ++i) {
        const xmlChar** entry = attributes + 5 * i;  // name, prefix, namespace, value, value end
        if (entry[2] || xmlStrcasecmp(entry[0], reinterpret_cast<const xmlChar*>(name)) != 0)
            continue;
        return saxattribute::value(entry);
    }
    return {};
}

// Follows the document through libxml2's SAX2 interface: no tree is built,
// and without handlers for entity declarations none is ever expanded.
class Parser {
public:
    Reading parse(QByteArrayView bytes);

private:
    static void onStart(void* self, const xmlChar* name, const xmlChar*, const xmlChar* ns, int,
                        const xmlChar**, int count, int, const xmlChar** attributes) {
        static_cast<Parser*>(self)->startElement(name, ns, attributes, count);
    }
    static void onEnd(void* self, const xmlChar*, const xmlChar*, const xmlChar*) {
        --static_cast<Parser*>(self)->m_depth;
    }
    static void onFault(void* self, xmlErrorPtr fault) {
        static_cast<Parser*>(self)->noteFault(fault);
    }

    void startElement(const xmlChar* name, const xmlChar* ns, const xmlChar** attributes,
                      int count);
    void noteFault(const xmlError* fault);
    void refuse(const QString& reason);

    xmlParserCtxtPtr m_context = nullptr;
    Reading m_reading;
    QString m_fault;  // libxml2's first complaint
    int m_depth = 0;
    bool m_anyOutline = false;
};

Reading Parser::parse(QByteArrayView bytes) {
    if (bytes.size() > kMaxFileSize)
        return {tooLarge(), {}};
    if (bytes.isEmpty())
        return {QStringLiteral("is empty"), {}};
    m_context = xmlCreateMemoryParserCtxt(bytes.data(), int(bytes.size()));
    if (!m_context)
        return {QStringLiteral("could not be read: out of memory"), {}};
    xmlSAXHandler& sax = *m_context->sax;
    sax = xmlSAXHandler{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = onStart;
    sax.endElementNs = onEnd;
    sax.serror = onFault;
    m_context->userData = this;
    // Strict, unlike the feeds: an import changes the settings, so a file
    // that is broken is refused rather than guessed at. No network, and no
    // entities but XML's own.
    xmlCtxtUseOptions(m_context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlParseDocument(m_context);
    const bool wellFormed = m_context->wellFormed;
    xmlFreeParserCtxt(m_context);
    m_context = nullptr;

    if (m_reading.error.isEmpty() && !wellFormed)
        m_reading.error = QStringLiteral("is not well-formed XML (%1)").arg(m_fault);
    else if (m_reading.error.isEmpty() && !m_anyOutline)
        m_reading.error = QStringLiteral("holds no outlines");
    else if (m_reading.error.isEmpty() && m_reading.outlines.isEmpty())
        m_reading.error = QStringLiteral("lists no feeds: none of its outlines has an xmlUrl");
    if (!m_reading.error.isEmpty())
        m_reading.outlines.clear();
    return std::move(m_reading);
}

void Parser::startElement(const xmlChar* name, const xmlChar* ns, const xmlChar** attributes,
                          int count) {
    if (++m_depth > kMaxDepth)
        return refuse(QStringLiteral("nests its elements more than %1 deep").arg(kMaxDepth));
    if (m_depth == 1 && !named(name, "opml"))
        return refuse(QStringLiteral("is not OPML: its root element is <%1>")
                          .arg(QString::fromUtf8(reinterpret_cast<const char*>(name))));
    if (ns || !named(name, "outline"))
        return;
    m_anyOutline = true;
    // An outline without an xmlUrl is a folder or a note: its feeds, if any,
    // are its children.
    bool hasAddress = false;
    for (int i = 0; i < count && !hasAddress; ++i)
        hasAddress =
            !attributes[5 * i + 2] && xmlStrcasecmp(attributes[5 * i], BAD_CAST "xmlUrl") == 0;
    if (!hasAddress)
        return;
    Outline outline;
    outline.url = attribute(attributes, count, "xmlUrl").trimmed();
    outline.name = attribute(attributes, count, "text").simplified();
    if (outline.name.isEmpty())
        outline.name = attribute(attributes, count, "title").simplified();
    if (outline.name.isEmpty())
        outline.name = outline.url.simplified();
    m_reading.outlines.append(std::move(outline));
}

void Parser::noteFault(const xmlError* fault) {
    if (!m_fault.isEmpty() || !fault || fault->level < XML_ERR_ERROR)
        return;
    m_fault = QStringLiteral("line %1: %2")
                  .arg(fault->line)
                  .arg(QString::fromUtf8(fault->message ? fault->message : "").trimmed());
}

void Parser::refuse(const QString& reason) {
    m_reading.error = reason;
    xmlStopParser(m_context);
}

}  // namespace

Reading parse(QByteArrayView bytes) {
    return Parser().parse(bytes);
}

Reading read(const QString& path) {
    const QString unreadable = QStringLiteral("cannot be read");
    QFile file;
    if (path == u"-") {
        if (!file.open(stdin, QIODevice::ReadOnly))
            return {unreadable, {}};
    } else {
        // Only a regular file: a pipe or a device could make the read wait forever.
        const QFileInfo info(path);
        if (!info.isFile())
            return {info.exists() ? QStringLiteral("is not a regular file")
                                  : QStringLiteral("does not exist"),
                    {}};
        if (info.size() > kMaxFileSize)
            return {tooLarge(), {}};
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            return {unreadable, {}};
    }
    // At most one byte more than a usable file holds: enough to tell a larger
    // one (standard input has no size to ask) without reading all of it.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return {unreadable, {}};
    return parse(bytes);
}

QByteArray write(const QList<newssources::Source>& sources) {
    QByteArray document;
    QXmlStreamWriter writer(&document);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("opml"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
    writer.writeStartElement(QStringLiteral("head"));
    writer.writeTextElement(QStringLiteral("title"), QStringLiteral("Feedlark news sources"));
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("body"));
    for (const newssources::Source& source : sources) {
        writer.writeEmptyElement(QStringLiteral("outline"));
        writer.writeAttribute(QStringLiteral("type"), QStringLiteral("rss"));
        writer.writeAttribute(QStringLiteral("text"), source.name);
        writer.writeAttribute(QStringLiteral("title"), source.name);
        writer.writeAttribute(QStringLiteral("xmlUrl"), source.url);
    }
    writer.writeEndDocument();
    return document;
}

}  // namespace opmlfile
