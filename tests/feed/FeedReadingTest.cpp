// Reading feeds into the captions and links of the labels.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include "feed/FeedReading.h"

namespace {

// One feed and what the labels should show for it. The suites below fill it by position, so a new
// field belongs at the end with a default, or each case has to change.
struct ReadCase {
    const char* name;
    // Raw bytes rather than text, because finding the encoding is part of reading.
    QByteArray feed;
    QString channelTitle;  // "<none>" when the feed has none
    // Holds one entry for each item, in feed order; an item without any usable text has "".
    QStringList captions;
    QStringList links;  // one per item
    // Stays empty when the channel has no link that may be opened.
    QString channelLink = "";
    // A case that sets this to false must spell out channelLink too, as values cannot be skipped.
    bool isFeed = true;
};

// The suites below all run the one test of this class, split by subject, so a failing name shows
// which set of rules was hurt.
class FeedReading : public ::testing::TestWithParam<ReadCase> {};

// Reads the feed once and compares all that came out of it. The items are spread into two lists,
// and comparing these whole also catches an item that was invented or lost, such as one read from
// a comment.
TEST_P(FeedReading, CaptionsAndLinks) {
    const ReadCase& c = GetParam();
    const headlines::FeedHeadlines feed =
        headlines::readFeed(c.feed, QUrl("https://feeds.example/news/feed.xml"));
    EXPECT_EQ(feed.isFeed, c.isFeed);
    EXPECT_EQ(feed.channelTitle.value_or("<none>"), c.channelTitle);
    EXPECT_EQ(feed.channelLink, c.channelLink);
    QStringList captions, links;
    for (const auto& item : feed.items) {
        captions << item.caption;
        // A plain link wins over an Atom link even when it comes later, and an empty one falls
        // through to it. Among alternate Atom links an HTML one is preferred, but a lone JSON one
        // is still taken in an Atom entry. A guid is the last resort, unless it says that it is no
        // permanent link.
        links << item.link;
    }
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(links, c.links);
}

// Wraps a channel body into a complete feed. The end tags are added even after a body that breaks
// off: with "<title>B</tit" the broken tag runs into "</channel>", and the item must still come
// out as "B". No namespace is declared here, so cases that need a prefix declare it themselves or
// test what happens without.
QByteArray rss(const QByteArray& channelBody) {
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel>" + channelBody +
           "</channel></rss>";
}

// One healthy feed for each format. In atom10 the type decides how often a text is decoded: as
// "text", "a &lt;b&gt; c" is decoded once and keeps its "<b>", while as "html" the tags found
// after decoding are removed. The xhtml summary is real markup, so "&amp;lt;" ends as a visible
// "&lt;". Links marked self, edit or enclosure are passed over; one without rel counts as
// alternate. In RSS 1.0 the items stand beside the channel, and in the 0.91 case the image's title
// must not become the channel's.
INSTANTIATE_TEST_SUITE_P(
    Formats, FeedReading,
    ::testing::Values(
        ReadCase{"rss2",
                 rss("<title>World News</title><link>https://w.example/</link>"
                     "<item><title>A</title><link>https://a.example/</link></item>"
                     "<item><title>B</title><link>https://b.example/</link></item>"),
                 "World News",
                 {"A", "B"},
                 {"https://a.example/", "https://b.example/"},
                 "https://w.example/"},
        ReadCase{"rss091_image_before_title",
                 "<rss version=\"0.91\"><channel><image><title>Logo</title>"
                 "<link>https://logo.example/</link></image><title>Own</title>"
                 "<link>https://own.example/</link><item><title>A</title></item></channel></rss>",
                 "Own",
                 {"A"},
                 {""},
                 "https://own.example/"},
        ReadCase{"rss1_items_beside_the_channel",
                 "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
                 "xmlns=\"http://purl.org/rss/1.0/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                 "<channel rdf:about=\"x\"><title>Debian</title><link>https://d.example/</link>"
                 "<items><rdf:Seq><rdf:li resource=\"a\"/></rdf:Seq></items></channel>"
                 "<item rdf:about=\"a\"><dc:title>Not this</dc:title><title>A</title>"
                 "<link>https://d.example/a</link></item></rdf:RDF>",
                 "Debian",
                 {"A"},
                 {"https://d.example/a"},
                 "https://d.example/"},
        ReadCase{"atom10",
                 "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title type=\"text\">Blog</title>"
                 "<link rel=\"self\" href=\"https://b.example/feed\"/>"
                 "<link href=\"https://b.example/\"/>"
                 "<entry><title type=\"html\">Storm &lt;b&gt;warning&lt;/b&gt;</title>"
                 "<link rel=\"edit\" href=\"https://b.example/edit/1\"/>"
                 "<link rel=\"enclosure\" href=\"https://b.example/1.mp3\"/>"
                 "<link rel=\"alternate\" href=\"https://b.example/1\"/></entry>"
                 "<entry><title type=\"text\">a &lt;b&gt; c</title><link "
                 "href=\"/2?x=1&amp;y=2\"/></entry>"
                 "<entry><summary type=\"xhtml\"><div xmlns=\"http://www.w3.org/1999/xhtml\">"
                 "<p>x &amp;lt; y</p><p>z</p></div></summary></entry>"
                 "<entry><title/><content type=\"html\">&lt;p&gt;Only content</content></entry>"
                 "</feed>",
                 "Blog",
                 {"Storm warning", "a <b> c", "x &lt; y z", "Only content"},
                 {"https://b.example/1", "https://feeds.example/2?x=1&y=2", "", ""},
                 "https://b.example/"},
        ReadCase{"atom03",
                 "<feed version=\"0.3\" xmlns=\"http://purl.org/atom/ns#\"><title>Old</title>"
                 "<link rel=\"alternate\" type=\"text/html\" href=\"https://o.example/\"/>"
                 "<entry><title type=\"text/html\" mode=\"escaped\">&lt;i&gt;One&lt;/i&gt;</title>"
                 "<link rel=\"alternate\" type=\"text/html\" href=\"https://o.example/1\"/>"
                 "</entry></feed>",
                 "Old",
                 {"One"},
                 {"https://o.example/1"},
                 "https://o.example/"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each of these once showed something no reader would accept.
INSTANTIATE_TEST_SUITE_P(
    Faults, FeedReading,
    ::testing::Values(
        ReadCase{"comment_makes_no_item",
                 rss("<title>C</title><!-- <item><title>Ghost</title><link>https://g/</link>"
                     "</item> --><item><title>Real</title></item>"),
                 "C",
                 {"Real"},
                 {""}},
        ReadCase{"cdata_markup_is_no_structure",
                 rss("<title>C</title><item><title>Real</title><description><![CDATA[<p>about "
                     "<item> and <title>Fake</title></p>]]></description>"
                     "<link>https://real.example/</link></item>"),
                 "C",
                 {"Real"},
                 {"https://real.example/"}},
        ReadCase{"end_tag_inside_cdata_title",
                 rss("<item><title><![CDATA[Close tag </title> inside]]></title></item>"),
                 "<none>",
                 {"Close tag inside"},
                 {""}},
        ReadCase{"content_encoded_title_is_not_the_items",
                 rss("<item xmlns:content=\"http://purl.org/rss/1.0/modules/content/\">"
                     "<content:encoded><![CDATA[<title>Page title</title>]]></content:encoded>"
                     "<title>Own title</title></item>"),
                 "<none>",
                 {"Own title"},
                 {""}},
        ReadCase{"self_closing_title_is_empty",
                 rss("<title />C<item><title /><description>Said here</description>"
                     "<link>https://x.example/</link></item>"),
                 "",
                 {"Said here"},
                 {"https://x.example/"}},
        ReadCase{"html_in_titles_as_text",
                 rss("<item><title><![CDATA[&#x0024;3295 2bd 1055ft<sup>2</sup>]]></title></item>"
                     "<item><title>Storm &lt;b&gt;warning&lt;/b&gt; issued</title></item>"
                     "<item><title>It&rsquo;s&nbsp;caf&eacute; time&hellip;</title></item>"
                     "<item><title>It&#146;s</title></item>"
                     "<item><title>a<script>x()</script><style>p{}</style>b</title></item>"
                     "<item><title>Fish & Chips &amp; more &lt;3 AT&T</title></item>"),
                 "<none>",
                 {"$3295 2bd 1055ft2", "Storm warning issued", "It\u2019s caf\u00e9 time\u2026",
                  "It\u2019s", "ab", "Fish & Chips & more <3 AT&T"},
                 {"", "", "", "", "", ""}},
        ReadCase{"html_names_in_a_well_formed_feed",
                 rss("<title>Caf&eacute;&nbsp;News</title>"
                     "<link>https://c.example/caf&eacute;?a=1&AMP;b=2</link>"
                     "<item><title>R&amp;D &AMP; fish&nbsp;&LT;3</title>"
                     "<atom:link xmlns:atom=\"http://www.w3.org/2005/Atom\" "
                     "href=\"https://c.example/caf&eacute;?a=&AMP;x=&amp;nbsp;\"/></item>"),
                 "Caf\u00e9 News",
                 {"R&D & fish <3"},
                 {"https://c.example/caf\u00e9?a=&x=&nbsp;"},
                 "https://c.example/caf\u00e9?a=1&b=2"},
        ReadCase{"removed_tags_add_blanks_only_for_blocks",
                 rss("<item><description>&lt;p&gt;Dead &lt;a href=x&gt;Weblog&lt;/a&gt;. "
                     "Hey&lt;/p&gt;&lt;p&gt;two&lt;br&gt;three&lt;/p&gt;</description></item>"),
                 "<none>",
                 {"Dead Weblog. Hey two three"},
                 {""}},
        ReadCase{"truncated_feed_keeps_the_items_before",
                 rss("<title>C</title><item><title>A</title></item><item><title>B</tit"),
                 "C",
                 {"A", "B"},
                 {"", ""}},
        ReadCase{"unclosed_element_ends_with_its_parent",
                 rss("<item><title>A</title><link>https://a.example/</link>"
                     "<description><p>open</description></item><item><title>B</title></item>"),
                 "<none>",
                 {"A", "B"},
                 {"https://a.example/", ""}},
        ReadCase{"unclosed_elements_end_with_their_parent",
                 rss("<item><description><p>text</description><link>http://a/</link></item>"
                     "<item><title>Storm <b>warning</title><link>https://s.example/</link></item>"
                     "<item><title>a <b</title><link>https://c.example/</link></item>"
                     "<item><description><p>Hi <img src=x.jpg alt>there<br></p></description>"
                     "<guid>https://i.example/</guid></item>"),
                 "<none>",
                 {"text", "Storm warning", "a", "Hi there"},
                 {"http://a/", "https://s.example/", "https://c.example/", "https://i.example/"}},
        ReadCase{"many_unclosed_line_breaks",
                 rss("<item><description>" + QByteArray("a<br>a<BR>").repeated(150) +
                     "</description><link>https://b.example/</link></item>"
                     "<item><title>After</title></item>"),
                 "<none>",
                 {QString("a ").repeated(60).trimmed() + QChar(0x2026), "After"},
                 {"https://b.example/", ""}},
        ReadCase{"broken_end_tag_ends_the_current_element",
                 rss("<title>C</title><generator>x</g\"enerator><managingEditor>y</manag<br>"
                     "ingEditor><lastBui\"ldDate>z</lastBuildDate><item><title>A</tit le>"
                     "<link>https://a.example/</link></item>"),
                 "C",
                 {"A"},
                 {"https://a.example/"}},
        ReadCase{"stray_end_tags_change_nothing",
                 rss("<title>C</title></p><item><title>A</b></title></span>"
                     "<link>https://a.example/</link></item></div><item><title>B</title></item>"),
                 "C",
                 {"A", "B"},
                 {"https://a.example/", ""}},
        ReadCase{"truncated_inside_unclosed_elements",
                 "<rss><channel><title>C</title><item><title>A <i>one</title>"
                 "<link>https://a.example/</link></item><item><description><p>Two <b>t",
                 "C",
                 {"A one", "Two t"},
                 {"https://a.example/", ""}},
        ReadCase{"doctype_and_processing_instructions",
                 "<?xml version=\"1.0\"?><?xml-stylesheet href=\"s.xsl\"?><!DOCTYPE rss [<!ENTITY "
                 "x \"<item><title>Injected</title></item>\">]><rss><channel><title>C &x;</title>"
                 "<item><title>A</title></item></channel></rss>",
                 "C &x;",
                 {"A"},
                 {""}},
        ReadCase{"inline_element_first_adds_no_blank",
                 rss("<item><title>&lt;a href=\"https://d.example/\"&gt;Don Park&lt;/a&gt;: "
                     "&quot;It is</title></item>"
                     "<item><description><![CDATA[<b>Bold</b>, then <p>a block</p>]]>"
                     "</description></item>"),
                 "<none>",
                 {"Don Park: \"It is", "Bold, then a block"},
                 {"", ""}},
        ReadCase{"script_and_style_drop_only_their_own_text",
                 rss("<item><title>&lt;style&gt;p{}&lt;/style&gt;Styled</title></item>"
                     "<item><title><![CDATA[<script>run()</script>Scripted <b>x</b>]]></title>"
                     "</item>"),
                 "<none>",
                 {"Styled", "Scripted x"},
                 {"", ""}},
        ReadCase{"first_stand_in_with_text",
                 rss("<item xmlns:content=\"http://purl.org/rss/1.0/modules/content/\" "
                     "xmlns:itunes=\"http://www.itunes.com/dtds/podcast-1.0.dtd\" "
                     "xmlns:xhtml=\"http://www.w3.org/1999/xhtml\">"
                     "<itunes:summary>Summary</itunes:summary><description> </description>"
                     "<content:encoded><![CDATA[<p>Encoded</p>]]></content:encoded></item>"
                     "<item><fullitem>&lt;i&gt;Full&lt;/i&gt; item</fullitem></item>"
                     "<item><xhtml:body xmlns:xhtml=\"http://www.w3.org/1999/xhtml\">"
                     "<xhtml:p>In &amp;lt; body</xhtml:p></xhtml:body></item>"
                     "<item><body><p>Plain body</p></body></item>"
                     "<item xmlns:itunes=\"http://www.itunes.com/dtds/podcast-1.0.dtd\">"
                     "<itunes:summary>Only iTunes</itunes:summary><title></title></item>"),
                 "<none>",
                 {"Encoded", "Full item", "In &lt; body", "Plain body", "Only iTunes"},
                 {"", "", "", "", ""}},
        ReadCase{"dublin_core_and_media_titles",
                 rss("<item xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                     "<dc:title>Dublin</dc:title><description>Not this</description></item>"
                     "<item xmlns:media=\"http://search.yahoo.com/mrss/\"><title> </title>"
                     "<media:content url=\"https://m.example/v.mp4\"><media:title>Media"
                     "</media:title></media:content></item>"
                     "<item xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Not either"
                     "</dc:title><title>Own</title></item>"
                     "<item><media:title>Undeclared media</media:title><dc:title>Undeclared dc"
                     "</dc:title></item>"),
                 "<none>",
                 {"Dublin", "Media", "Own", "Undeclared dc"},
                 {"", "", "", ""}},
        ReadCase{"atom_links_in_rss",
                 "<rss version=\"2.0\" xmlns:atom=\"http://www.w3.org/2005/Atom\"><channel>"
                 "<title>C</title><atom:link rel=\"self\" href=\"https://c.example/feed\"/>"
                 "<atom:link rel=\"alternate\" href=\"https://c.example/\"/>"
                 "<item><title>A</title><atom:link href=\"https://c.example/a\"/></item>"
                 "<item><title>B</title><atom:link href=\"https://c.example/b-atom\"/>"
                 "<link>https://c.example/b</link></item>"
                 "<item><title>C</title><atom:link rel=\"alternate\" type=\"application/json\" "
                 "href=\"https://c.example/c.json\"/><atom:link rel=\"alternate\" "
                 "type=\"text/html\" href=\"/c\"/><guid>https://c.example/c-guid</guid></item>"
                 "<item><title>D</title><link></link><atom:link href=\"https://c.example/d\"/>"
                 "</item></channel></rss>",
                 "C",
                 {"A", "B", "C", "D"},
                 {"https://c.example/a", "https://c.example/b", "https://feeds.example/c",
                  "https://c.example/d"},
                 "https://c.example/"},
        ReadCase{"atom_entry_prefers_an_html_link",
                 "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>J</title>"
                 "<entry><title>A</title><link rel=\"alternate\" type=\"application/json\" "
                 "href=\"https://j.example/a.json\"/><link rel=\"alternate\" type=\"text/html\" "
                 "href=\"https://j.example/a\"/></entry>"
                 "<entry><title>B</title><link rel=\"alternate\" type=\"application/json\" "
                 "href=\"https://j.example/b.json\"/></entry></feed>",
                 "J",
                 {"A", "B"},
                 {"https://j.example/a", "https://j.example/b.json"}},
        ReadCase{"unclosed_elements_swallow_no_items",
                 "<rss version=\"2.0\" xmlns:itunes=\"http://www.itunes.com/dtds/podcast-1.0.dtd\">"
                 "<channel><title>Cast</title><itunes:image href='https://c.example/c.jpg'>"
                 "<itunes:category text='News'><item><title>One</title>"
                 "<itunes:image href='https://c.example/1.jpg'></item>"
                 "<item><title>Two</title><link>https://c.example/2</link></item>"
                 "<item><title>Three</title></item></channel></rss>",
                 "Cast",
                 {"One", "Two", "Three"},
                 {"", "https://c.example/2", ""}},
        ReadCase{"malformed_numeric_references_as_browsers_show_them",
                 rss("<item><title>&#X41;&#x42;&#67 &amp;#ABC &#ABC; &#xZZ; &#</title></item>"),
                 "<none>",
                 {"ABC &#ABC &#ABC; &#xZZ; &#"},
                 {""}},
        ReadCase{"truncated_cdata_start_shows_nothing",
                 "<rss><channel><item><title>A</title></item><item><title><![CD",
                 "<none>",
                 {"A", ""},
                 {"", ""}},
        ReadCase{"declaration_after_a_comment",
                 "<!-- note -->\r\n<?xml version=\"1.0\"?>\r\n<rss><channel><title>C</title>"
                 "<item><title>A</title></item></channel></rss>",
                 "C",
                 {"A"},
                 {""}}),
    [](const auto& info) { return std::string(info.param.name); });

// Titles are HTML: every name a browser knows is decoded, the old ones without
// their ";" too, while links keep what they say.
INSTANTIATE_TEST_SUITE_P(
    References, FeedReading,
    ::testing::Values(
        ReadCase{"names_that_html4_lacks",
                 rss("<item><title>&check; done&NewLine;e&hyphen;mail &lsquor;x&rsquor; "
                     "&bigstar;&acE;</title></item>"),
                 "<none>",
                 {"\u2713 done e\u2010mail \u201ax\u2019 \u2605\u223e\u0333"},
                 {""}},
        ReadCase{"old_names_without_semicolon",
                 rss("<item><title>caf&eacute au lait &copy2024 a&nbspb</title></item>"
                     "<item><title>&notit; &notin; &ampx &amp;copy &amp;lt;b&amp;gt;</title>"
                     "</item>"),
                 "<none>",
                 {"caf\u00e9 au lait \u00a92024 a b", "\u00acit; \u2209 &x \u00a9 <b>"},
                 {"", ""}},
        ReadCase{"named_characters_next_to_markup",
                 rss("<item><title>x]]&gt;y &quot;q&quot; &lt;i&gt;z&lt;/i&gt; &amp;amp;</title>"
                     "<link>https://a.example/?q=&quot;&gt;&lt;</link></item>"),
                 "<none>",
                 {"x]]>y \"q\" z &"},
                 {"https://a.example/?q=\"><"}},
        ReadCase{"unknown_names_and_links_stay",
                 rss("<item><title>&madeup; &check &Bfr;</title>"
                     "<link>https://a.example/?x=1&copy=2&amp;y=&check;</link></item>"),
                 "<none>",
                 {"&madeup; &check \U0001d505"},
                 {"https://a.example/?x=1&copy=2&y=\u2713"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Bases nest: the item's "sub/" is resolved against the channel's ".../dir/", so "a.html" becomes
// ".../dir/sub/a.html", while the next item has no base of its own and gets ".../dir/b.html".
// Without xml:base the address of the feed counts, not the channel's link. Schemes other than http
// and https give an empty link, so a label never offers a script, a local file or an FTP address
// from the feed.
INSTANTIATE_TEST_SUITE_P(
    Links, FeedReading,
    ::testing::Values(
        ReadCase{"relative_against_xml_base",
                 "<rss><channel xml:base=\"https://base.example/dir/\"><link>/</link>"
                 "<item xml:base=\"sub/\"><link>a.html</link></item>"
                 "<item><link> b.html </link></item></channel></rss>",
                 "<none>",
                 {"", ""},
                 {"https://base.example/dir/sub/a.html", "https://base.example/dir/b.html"},
                 "https://base.example/"},
        ReadCase{"relative_against_the_feed_address",
                 rss("<link>https://site.example/</link><item><link>a?x=1&amp;y=2</link></item>"),
                 "<none>",
                 {""},
                 {"https://feeds.example/news/a?x=1&y=2"},
                 "https://site.example/"},
        ReadCase{"only_web_links",
                 rss("<link>javascript:alert(1)</link><item><link>file:///etc/passwd</link></item>"
                     "<item><link>ftp://f.example/</link></item>"
                     "<item><guid>https://g.example/1</guid></item>"
                     "<item><guid isPermaLink=\"false\">https://g.example/2</guid></item>"),
                 "<none>",
                 {"", "", "", ""},
                 {"", "", "https://g.example/1", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// The root decides: a web page is no feed although it contains an item element and a title, and
// nothing is taken from it. A feed element counts as Atom only with a namespace. An error page
// saved in place of a feed can thus be told from a feed that merely has no items.
INSTANTIATE_TEST_SUITE_P(
    NotFeeds, FeedReading,
    ::testing::Values(
        ReadCase{"html_page",
                 "<html><head><title>Document Moved</title></head><body><item>x</item></body>"
                 "</html>",
                 "<none>",
                 {},
                 {},
                 "",
                 false},
        ReadCase{"empty", "", "<none>", {}, {}, "", false},
        ReadCase{"plain_text", "Service unavailable, try later", "<none>", {}, {}, "", false},
        ReadCase{"atom_namespace_missing",
                 "<feed><entry><title>A</title></entry></feed>",
                 "<none>",
                 {},
                 {},
                 "",
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// A feed in some encoding and the single caption it must give.
struct EncodingCase {
    const char* name;
    // May contain zero bytes, as the UTF-16 and UTF-32 cases do; a QByteArray keeps its own
    // length, so they do not end it.
    QByteArray feed;
    QString caption;
};

// Kept apart from FeedReading because these cases differ in their bytes, not in their structure.
class FeedEncodings : public ::testing::TestWithParam<EncodingCase> {};

// The markup around the title is in the same encoding as the title. A wrong guess can therefore
// lose the item altogether, not just garble its caption.
TEST_P(FeedEncodings, CaptionShowsTheCharacters) {
    // No address is passed, which is enough here because the samples contain no links.
    const auto feed = headlines::readFeed(GetParam().feed);
    // Stops the test when the markup was not recognised, as items[0] would then reach past the
    // end.
    ASSERT_EQ(feed.items.size(), 1u);
    EXPECT_EQ(feed.items[0].caption, GetParam().caption);
}

// Builds the smallest feed with one title. The title goes in unescaped, so a case can pass markup,
// references or broken bytes. The declaration is put right in front, since XML wants it at the
// very start; a byte order mark, where a case has one, is added before the result.
QByteArray item(const QByteArray& title, const QByteArray& declaration = "") {
    return declaration + "<rss><channel><item><title>" + title + "</title></item></channel></rss>";
}

// Encodes with a byte order mark in front. U+1F600 shows the two orders: 00 F6 01 00 when
// little-endian, 00 01 F6 00 when big-endian.
QByteArray utf32(const QString& text, bool littleEndian) {
    // The length is given because the mark contains zero bytes, at which a plain string would end.
    // The little-endian mark starts with FF FE, the whole mark of UTF-16, so a reader that looked
    // at two bytes only would choose the wrong encoding.
    QByteArray out = littleEndian ? QByteArray("\xFF\xFE\0\0", 4) : QByteArray("\0\0\xFE\xFF", 4);
    // toUcs4() joins surrogate pairs, so a character outside the basic plane becomes one unit of
    // four bytes, not two.
    for (const char32_t c : text.toUcs4()) {
        char bytes[4];
        // Here i counts from the lowest byte upwards and 3 - i turns the order round. For U+00E9
        // the result is E9 00 00 00 or 00 00 00 E9.
        for (int i = 0; i < 4; ++i)
            bytes[littleEndian ? i : 3 - i] = char((c >> (8 * i)) & 0xFF);
        out.append(bytes, 4);
    }
    return out;
}

// Writes the code units one by one without checking pairs. The lone surrogate case depends on
// that: an encoder that validates would replace the bad unit before the reader saw it.
QByteArray utf16(const QString& text, bool littleEndian) {
    // This mark has no zero byte, so it needs no length.
    QByteArray out(littleEndian ? "\xFF\xFE" : "\xFE\xFF");
    for (QChar c : text) {
        // Splits a unit into its halves: U+00E9 gives low E9 and high 00, the lone surrogate D800
        // gives low 00 and high D8.
        const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
        out.append(littleEndian ? low : high).append(littleEndian ? high : low);
    }
    return out;
}

// A byte that is not valid UTF-8 is judged by the declaration: declared, E9 turns into U+FFFD;
// undeclared, 93 and 94 become curly quotes as in windows-1252, while the valid C3 A9 beside them
// stays "é". A declaration the reader does not follow, such as CESU-8, counts as none. Control
// characters vanish without leaving a blank, also when written as "&#1;". Some literals are split
// because a hex escape takes all hex digits after it: "\x01cd" would be one escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeedEncodings,
    ::testing::Values(
        EncodingCase{"utf8_bom", "\xEF\xBB\xBF" + item("caf\xC3\xA9"), "caf\u00e9"},
        EncodingCase{"utf8_undeclared", item("caf\xC3\xA9"), "caf\u00e9"},
        EncodingCase{"declared_latin1",
                     item("caf\xE9", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
                     "caf\u00e9"},
        EncodingCase{"declared_windows1252",
                     item("\x93hi\x94", "<?xml version='1.0' encoding='windows-1252'?>"),
                     "\u201chi\u201d"},
        EncodingCase{
            "stray_byte_in_declared_utf8",
            item("Caf\xC3\xA9 \xE9 na\xC3\xAFve", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
            "Caf\u00e9 \ufffd na\u00efve"},
        EncodingCase{"stray_byte_in_undeclared_utf8", item("Caf\xC3\xA9 \x93x\x94"),
                     "Caf\u00e9 \u201cx\u201d"},
        EncodingCase{"utf16le", utf16(QString::fromUtf8(item("caf\xC3\xA9")), true), "caf\u00e9"},
        EncodingCase{"utf16be", utf16(QString::fromUtf8(item("caf\xC3\xA9")), false), "caf\u00e9"},
        EncodingCase{
            "utf16_lone_surrogate",
            utf16(QString::fromUtf8(item("@")).replace("@", QString("a") + QChar(0xD800)), true),
            "a\ufffd"},
        EncodingCase{"utf32_without_mark_read_as_undeclared",
                     item("caf\xC3\xA9", "<?xml version=\"1.0\" encoding=\"UTF-32\"?>"),
                     "caf\u00e9"},
        EncodingCase{"cesu8_read_as_undeclared",
                     item("caf\xE9", "<?xml version=\"1.0\" encoding=\"CESU-8\"?>"), "caf\u00e9"},
        EncodingCase{"utf32le",
                     utf32(QString::fromUtf8(item("caf\xC3\xA9 \xF0\x9F\x98\x80")), true),
                     "caf\u00e9 \U0001F600"},
        EncodingCase{"utf32be", utf32(QString::fromUtf8(item("caf\xC3\xA9")), false), "caf\u00e9"},
        EncodingCase{"control_characters", item("a\x01\x02 b"), "a b"},
        EncodingCase{"control_characters_inside_words",
                     item("ab\x01"
                          "cd e\x7F"
                          "f g&#1;h i\xC2\x81j &lt;b&gt;k\x02l&lt;/b&gt;"),
                     "abcd ef gh ij kl"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two limits are checked: 254 units for a title and 120 for a text that stands in for one. Both
// count UTF-16 units, so a careless cut can separate the halves of a surrogate pair.
TEST(FeedReadingLengths, CaptionsAreCutWithoutHalfCharacters) {
    const QByteArray emoji = "\xF0\x9F\x98\x80";  // one character, two UTF-16 units
    // The single "x" shifts the pairs to odd positions. A plain cut after 254 units would keep the
    // x, 126 whole pairs and then half of the next one.
    const QByteArray longTitle = "x" + emoji.repeated(300);
    // Comes to 50 units of words, the x and 200 units of emoji, 251 in all and well past the limit
    // of 120. The cut falls among the emoji.
    const QByteArray longWords = QByteArray("word ").repeated(10) + "x" + emoji.repeated(100);
    const auto feed = headlines::readFeed(item(longTitle));
    ASSERT_EQ(feed.items.size(), 1u);
    EXPECT_LE(feed.items[0].caption.size(), 254);
    // Fails on half a pair, which the length check alone would let through.
    EXPECT_TRUE(feed.items[0].caption.isValidUtf16());

    // The item has no title, so its description becomes the caption and the shorter limit applies.
    const auto described = headlines::readFeed("<rss><channel><item><description>" + longWords +
                                               "</description></item></channel></rss>");
    ASSERT_EQ(described.items.size(), 1u);
    const QString summary = described.items[0].caption;
    // The ellipsis is counted in: the case many_unclosed_line_breaks expects 119 units of text
    // plus the mark, 120 together.
    EXPECT_LE(summary.size(), 120);
    EXPECT_TRUE(summary.endsWith(QChar(0x2026)));
    EXPECT_TRUE(summary.isValidUtf16()) << summary.toStdString();
    // After the little-endian mark comes a single unit, D800, the first half of a pair with
    // nothing to follow. The length is given because one of the bytes is zero. Whether a title is
    // found does not matter, as long as no half character gets out.
    EXPECT_TRUE(headlines::readFeed(QByteArray("\xFF\xFE\x00\xD8", 4))
                    .channelTitle.value_or("")
                    .isValidUtf16());
}

// Checks that the time stays in proportion to the input and that deep nesting is survived. The
// inputs repeat what a parser may be tempted to look ahead or back for: the end of a reference,
// the end of a tag, and the start that belongs to an end tag.
TEST(FeedReadingLengths, HostileInputStillReads) {
    // Quadratic work would show here as a test that never ends.
    const QByteArray ampersands = item(QByteArray("&").repeated(500000) + "x");
    // No ampersand here begins a reference. Searching the rest of the text for a ";" from each one
    // would take about half a million steps, half a million times over.
    EXPECT_EQ(headlines::readFeed(ampersands).items.size(), 1u);
    const QByteArray lessThans = item(QByteArray("<").repeated(500000) + "x");
    EXPECT_EQ(headlines::readFeed(lessThans).items.size(), 1u);
    // Leaves 100000 elements open and then sends as many end tags that match none of them.
    // Searching all open elements for each would take 10000000000 steps, and a parser that called
    // itself for each level could run out of stack.
    const QByteArray nested =
        rss("<item><title>A</title></item>" + QByteArray("<a>").repeated(100000) +
            QByteArray("</b>").repeated(100000));
    EXPECT_EQ(headlines::readFeed(nested).items.size(), 1u);
    // The same stray end tags, now inside a title with few elements open. They must neither close
    // the title nor add anything to it, so the caption is still "A".
    const QByteArray unmatched =
        rss("<item><title>A" + QByteArray("</b>").repeated(100000) + "</title></item>");
    const auto feed = headlines::readFeed(unmatched);
    // The count comes first, because the next line reads the item.
    ASSERT_EQ(feed.items.size(), 1u);
    EXPECT_EQ(feed.items[0].caption, "A");
}

}  // namespace
