// Reading OPML files into news sources and writing the sources as OPML: what
// an import takes from a file, what it skips and why, and which files it
// refuses whole.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <unistd.h>

#include <QFile>

#include "options/NewsSources.h"
#include "options/OpmlFile.h"
#include "options/OpmlImport.h"
#include "options/SourceUrl.h"
#include "settings/Settings.h"
#include "tests/support/TempFolder.h"

namespace {

using opmlfile::Outline;
using Sources = QList<newssources::Source>;

QByteArray opml(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\"><head><title>Feeds"
           "</title></head><body>" +
           body + "</body></opml>\n";
}

// Puts one feed inside `depth` folders. The opml and body elements and the feed's own outline
// count as levels too, so the feed sits at level depth + 3: kMaxDepth - 3 folders just reach the
// limit and kMaxDepth - 2 go one level past it.
QByteArray nested(int depth) {
    return opml(QByteArray("<outline text=\"f\">").repeated(depth) +
                "<outline text=\"deep\" xmlUrl=\"http://127.0.0.1/deep.xml\"/>" +
                QByteArray("</outline>").repeated(depth));
}

TEST(OpmlReading, FeedsComeOutOfEveryFolderInFileOrder) {
    const struct {
        const char* what;
        QByteArray file;
        // Name and address are tidied differently. Both lose blanks at their ends, but only the
        // name has inner white space turned into single blanks: with &#9; in the address, the name
        // made from it reads "d e" while the address keeps its tab. The attribute is also found
        // when spelled xmlURL.
        QList<Outline> outlines;
    } cases[] = {
        {"folders in folders flattened, the folders themselves no feeds",
         opml("<outline text=\"News\"><outline text=\"World\" xmlUrl=\"http://127.0.0.1/w.xml\"/>"
              "<outline text=\"Tech\"><outline text=\"Code\" xmlUrl=\"https://127.0.0.1/c\"/>"
              "</outline></outline><outline text=\"Last\" xmlUrl=\"http://127.0.0.1/l.rss\"/>"),
         {{"World", "http://127.0.0.1/w.xml"},
          {"Code", "https://127.0.0.1/c"},
          {"Last", "http://127.0.0.1/l.rss"}}},
        {"the name from text, else title, else the address; blanks tidied",
         opml("<outline text=\" Two\n  lines \" title=\"T\" xmlUrl=\" http://127.0.0.1/a \"/>"
              "<outline title=\"Title only\" xmlUrl=\"http://127.0.0.1/b\"/>"
              "<outline xmlURL=\"http://127.0.0.1/c\"/><outline "
              "xmlUrl=\"http://127.0.0.1/d&#9;e\"/>"),
         {{"Two lines", "http://127.0.0.1/a"},
          {"Title only", "http://127.0.0.1/b"},
          {"http://127.0.0.1/c", "http://127.0.0.1/c"},
          {"http://127.0.0.1/d e", "http://127.0.0.1/d\te"}}},
        {"references decoded, an ampersand included",
         opml("<outline text=\"R&amp;D &#233;t&#xE9; &lt;b&gt;\" "
              "xmlUrl=\"http://127.0.0.1/f?a=1&amp;b=2\"/>"),
         {{"R&D \u00e9t\u00e9 <b>", "http://127.0.0.1/f?a=1&b=2"}}},
        {"addresses taken as written, good or bad: the import judges them",
         opml("<outline text=\"rel\" xmlUrl=\"feeds/a.rss\"/><outline text=\"e\" xmlUrl=\"\"/>"),
         {{"rel", "feeds/a.rss"}, {"e", ""}}},
        {"an OPML 1.0 file without a head",
         "<opml version=\"1.0\"><body><outline text=\"x\" "
         "xmlUrl=\"http://127.0.0.1/x\"/></body></opml>",
         {{"x", "http://127.0.0.1/x"}}},
        {"nesting just within the limit",
         nested(opmlfile::kMaxDepth - 3),
         {{"deep", "http://127.0.0.1/deep.xml"}}},
    };
    for (const auto& c : cases) {
        const opmlfile::Reading reading = opmlfile::parse(c.file);
        EXPECT_EQ(reading.error, QString()) << c.what;
        EXPECT_EQ(reading.outlines, c.outlines) << c.what;
    }
}

TEST(OpmlReading, FilesThatAreNoUsableOpmlAreRefusedWithTheReason) {
    const struct {
        const char* what;
        QByteArray file;
        // A part of the expected message, looked for with contains(), so that the test does not
        // depend on the parser's own wording or on the column it reports.
        const char* reason;
    } cases[] = {
        {"empty", "", "is empty"},
        {"plain text", "http://127.0.0.1/feed.xml\n", "not well-formed XML"},
        {"broken after a good feed",
         opml("<outline text=\"a\" xmlUrl=\"http://127.0.0.1/a\"/><outline>"),
         "not well-formed XML (line 2"},
        {"a feed, not a list of feeds", "<rss version=\"2.0\"><channel/></rss>",
         "root element is <rss>"},
        {"no outlines", opml(""), "no outlines"},
        {"only folders and notes",
         opml("<outline text=\"Folder\"><outline text=\"note\"/></outline>"),
         "none of its outlines has an xmlUrl"},
        {"a declared entity, which is never expanded",
         "<!DOCTYPE opml [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>" +
             opml("<outline text=\"&secret;\" xmlUrl=\"http://127.0.0.1/a\"/>"),
         "not well-formed XML"},
        {"nested 1,000 deep", nested(1000), "more than 100 deep"},
        {"one level too deep", nested(opmlfile::kMaxDepth - 2), "more than 100 deep"},
        {"larger than 10 MB",
         opml("<outline text=\"a\" xmlUrl=\"http://127.0.0.1/a\"/>" +
              QByteArray(opmlfile::kMaxFileSize, ' ')),
         "larger than 10 MB"},
    };
    for (const auto& c : cases) {
        const opmlfile::Reading reading = opmlfile::parse(c.file);
        EXPECT_TRUE(reading.error.contains(QString::fromUtf8(c.reason)))
            << c.what << ": " << reading.error.toStdString();
        // A refused file yields no outlines, even when a good feed stood before the error. An
        // import therefore takes a file as a whole or takes nothing from it.
        EXPECT_TRUE(reading.outlines.isEmpty()) << c.what;
    }
}

TEST(OpmlReading, FilesAreReadOnlyWhenRegularAndSmallEnough) {
    TempFolder folder;
    folder.write("feeds.opml", opml("<outline text=\"a\" xmlUrl=\"http://127.0.0.1/a\"/>"));
    EXPECT_EQ(opmlfile::read(folder.file("feeds.opml")).outlines.size(), 1);
    // The reasons are phrases without a subject, because the settings window puts the file's name
    // in front of them, as in "page.html is not OPML".
    EXPECT_EQ(opmlfile::read(folder.file("missing.opml")).error, "does not exist");
    EXPECT_EQ(opmlfile::read(folder.path()).error, "is not a regular file");
    // Refused by its size, before anything is read.
    QFile large(folder.file("large.opml"));
    // resize() gives the file its length without the test having to build 10 MB of content. One
    // byte over the limit must be enough for a refusal.
    ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(opmlfile::kMaxFileSize + 1));
    large.close();
    EXPECT_EQ(opmlfile::read(large.fileName()).error, "is larger than 10 MB");
}

// Each outline ends up in one place: added, already present, bad address or over the limit. In the
// rows below the four figures therefore sum to the number of outlines, for example 2 + 1 + 1 + 2 =
// 6 in the last one.
TEST(OpmlImport, SkipsKnownFeedsBadAddressesAndWhatTheLimitLeavesNoRoomFor) {
    const Sources two = {{"One", "http://127.0.0.1/one.xml"}, {"Local", "feeds/local.rss"}};
    Sources ninetyEight;
    // Fills the list up to two places below the limit, with addresses 1.xml, 2.xml and so on. The
    // outline 1.xml in the last case repeats one of them.
    for (int n = 1; n <= newssources::kMaxSources - 2; ++n)
        ninetyEight.append({"S", QStringLiteral("http://127.0.0.1/%1.xml").arg(n)});
    const struct {
        const char* what;
        Sources existing;
        QList<Outline> outlines;
        QStringList addedUrls;
        int present, badAddress, overLimit;
    } cases[] = {
        {"a feed already listed, also with its scheme and host in capitals, or twice in the file",
         two,
         {{"a", "HTTP://127.0.0.1/one.xml"},
          {"b", "https://127.0.0.1/new"},
          {"c", "https://127.0.0.1/new"},
          {"d", "http://127.0.0.1/one.xml"}},
         {"https://127.0.0.1/new"},
         3,
         0,
         0},
        {"addresses that are relative, of another scheme, broken or too long to store",
         two,
         {{"a", "feeds/local.rss"},
          {"b", "/news.xml"},
          {"c", "ftp://127.0.0.1/f.xml"},
          {"d", "file:///etc/passwd"},
          {"e", "javascript:alert(1)"},
          {"f", ""},
          {"g", "http://"},
          {"h", "http://127.0.0.1/a b.xml"},
          {"i", "http://127.0.0.1/" + QString(300, 'x')},
          {"j", "http://127.0.0.1/" + QString(230, 'x')}},
         {"http://127.0.0.1/" + QString(230, 'x')},
         0,
         9,
         0},
        {"the limit: two places left for five feeds",
         ninetyEight,
         {{"a", "http://127.0.0.1/a"},
          {"1", "http://127.0.0.1/1.xml"},
          {"b", "http://127.0.0.1/b"},
          {"c", "http://127.0.0.1/c"},
          {"bad", "c.xml"},
          {"d", "http://127.0.0.1/d"}},
         {"http://127.0.0.1/a", "http://127.0.0.1/b"},
         1,
         1,
         2},
    };
    for (const auto& c : cases) {
        const opmlimport::Outcome outcome = opmlimport::merge(c.existing, c.outlines);
        // Only the addresses of the added sources are compared, in order, which also shows that
        // the first feeds of the file win the free places.
        QStringList addedUrls;
        for (const newssources::Source& source : outcome.added)
            addedUrls << source.url;
        EXPECT_EQ(addedUrls, c.addedUrls) << c.what;
        EXPECT_EQ(outcome.present, c.present) << c.what;
        EXPECT_EQ(outcome.badAddress, c.badAddress) << c.what;
        EXPECT_EQ(outcome.overLimit, c.overLimit) << c.what;
    }
}

TEST(OpmlImport, SummarySaysHowManyWereAddedAndSkipped) {
    opmlimport::Outcome outcome;
    EXPECT_EQ(opmlimport::summary(outcome), "Added 0 news sources.");
    outcome.added = {{"a", "http://127.0.0.1/a"}};
    EXPECT_EQ(opmlimport::summary(outcome), "Added 1 news source.");
    // The skipped total is the sum of the counts, here 2 + 1 = 3. A count of zero, such as that of
    // bad addresses here, is not mentioned.
    outcome.present = 2;
    outcome.overLimit = 1;
    EXPECT_EQ(opmlimport::summary(outcome),
              "Added 1 news source; skipped 3 (2 already listed, 1 beyond the limit of 100).");
}

TEST(OpmlExport, WritesOpml20ThatReadsBackAsTheSources) {
    const Sources sources = {{"World & \"Nation\" <b>", "http://127.0.0.1/w.xml?a=1&b=2"},
                             {"\u00c9t\u00e9 \u65b0\u805e", "https://127.0.0.1/feed/"},
                             {"", "feeds/local.rss"}};
    const QByteArray document = opmlfile::write(sources);
    EXPECT_TRUE(
        document.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml "
                            "version=\"2.0\">"))
        << document.toStdString();
    // The name is written twice, as text and as title, and the ampersand, quotes and angle
    // brackets must be escaped in both. An unescaped one could end the attribute early or make the
    // file unreadable.
    EXPECT_TRUE(
        document.contains("<outline type=\"rss\" text=\"World &amp; &quot;Nation&quot; "
                          "&lt;b&gt;\" title=\"World &amp; &quot;Nation&quot; &lt;b&gt;\" "
                          "xmlUrl=\"http://127.0.0.1/w.xml?a=1&amp;b=2\"/>"))
        << document.toStdString();
    const opmlfile::Reading reading = opmlfile::parse(document);
    EXPECT_EQ(reading.error, QString());
    // A source without a name comes back named by its address.
    EXPECT_EQ(reading.outlines, (QList<Outline>{{sources[0].name, sources[0].url},
                                                {sources[1].name, sources[1].url},
                                                {"feeds/local.rss", "feeds/local.rss"}}));
    // Exporting an empty list still gives well-formed OPML, but reading it back is an error,
    // because a file without outlines is refused.
    EXPECT_EQ(opmlfile::parse(opmlfile::write({})).error, "holds no outlines");
}

TEST(OpmlImport, StoringAddedSourcesKeepsTheListAndAddsAfterIt) {
    TempFolder folder;
    folder.write("settings.dat", "[Load]\r\nfeed=2\r\n[Feed]\r\nnum=1\r\n1=One\r\n1a=one.xml\r\n");
    const Sources sources = {{"One", "one.xml"}, {"Two", "http://127.0.0.1/2"}};
    // The last argument matches the one source that is stored already. Only the second source is
    // new: it gets the keys 2 and 2a after the existing ones, num rises from 1 to 2, and the Load
    // section stays as it was.
    ASSERT_TRUE(newssources::storeAdded(folder.settings(), sources, 1));
    EXPECT_EQ(folder.read("settings.dat"),
              "[Load]\r\nfeed=2\r\n[Feed]\r\nnum=2\r\n1=One\r\n1a=one.xml\r\n2=Two\r\n"
              "2a=http://127.0.0.1/2\r\n");
    EXPECT_EQ(newssources::all(folder.settings(), "default"), sources);
}

TEST(OpmlImport, StoringIntoAFileThatCannotBeWrittenChangesNothing) {
    // Permission bits do not stop root from writing, so under root the store would succeed and the
    // expectation below would fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write a read-only file";
    TempFolder folder;
    const QByteArray before = "[Feed]\r\nnum=1\r\n1=One\r\n1a=one.xml\r\n";
    folder.write("settings.dat", before);
    QFile::setPermissions(folder.file("settings.dat"), QFileDevice::ReadOwner);
    EXPECT_FALSE(newssources::storeAdded(folder.settings(),
                                         {{"One", "one.xml"}, {"Two", "http://127.0.0.1/2"}}, 1));
    // The file must be the same byte for byte. A raised num without the keys of the new source
    // would leave a list with an entry that has no address.
    EXPECT_EQ(folder.read("settings.dat"), before);
}

}  // namespace

namespace opmlfile {
// GoogleTest finds this function through the namespace of its argument, so it has to stand in
// opmlfile and not in the unnamed namespace above. Without it, a failed comparison of outlines
// would not show their names and addresses in this form.
void PrintTo(const Outline& outline, std::ostream* out) {
    *out << '{' << outline.name.toStdString() << ", " << outline.url.toStdString() << '}';
}
}  // namespace opmlfile
