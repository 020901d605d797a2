// The reader of OPML files that the user imports.
#include <QByteArrayView>

#include "fuzz/FuzzCheck.h"
#include "options/OpmlFile.h"

// Parses the input as an OPML file, then sends the feeds it found through write and a second
// parse, and requires the same names and addresses in the same order. Input that gives an error
// stops after the first check.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const opmlfile::Reading reading =
        opmlfile::parse(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    // Comparing the two tests with != makes them exclusive: an error comes with no feeds, and a
    // file in which no feed is found has to be reported as an error.
    fuzzcheck::require(reading.error.isEmpty() != reading.outlines.isEmpty(),
                       "either an error or at least one feed");
    if (reading.outlines.isEmpty())
        return 0;
    // What an import reads, an export writes back as it was.
    QList<newssources::Source> sources;
    for (const opmlfile::Outline& outline : reading.outlines)
        sources.append({outline.name, outline.url});
    const opmlfile::Reading again = opmlfile::parse(opmlfile::write(sources));
    // The sizes must match before the loop below, which uses one index for both lists.
    fuzzcheck::require(again.error.isEmpty() && again.outlines.size() == reading.outlines.size(),
                       "an export reads back whole");
    for (qsizetype i = 0; i < again.outlines.size(); ++i)
        fuzzcheck::require(again.outlines[i].name == reading.outlines[i].name &&
                               again.outlines[i].url == reading.outlines[i].url,
                           "an export keeps every name and address");
    return 0;
}
