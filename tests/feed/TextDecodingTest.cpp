// Decoding captions and links: CDATA, entities, white space.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include "feed/TextDecoding.h"

namespace {

// One raw text and what the two decoders make of it. Both drop white space at the ends, but inside
// the text caption() joins a run into one blank while link() keeps the characters as they came.
struct DecodeCase {
    const char* name;
    QString raw;
    QString caption;
    QString link;
};

class Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, CaptionAndLink) {
    EXPECT_EQ(textdecoding::caption(GetParam().raw), GetParam().caption);
    EXPECT_EQ(textdecoding::link(GetParam().raw), GetParam().link);
}

// A character reference without a valid number (&#xZZ; or &#0;) stays as written, as does an
// unknown name. The control-character literals are split because \x takes the hex digits that
// follow it, so \x02b would be one character.
INSTANTIATE_TEST_SUITE_P(
    Cases, Decoding,
    ::testing::Values(
        DecodeCase{"plain", "Hello", "Hello", "Hello"},
        DecodeCase{"five_entities", "&lt;a&gt; &amp; &quot;b&quot; &apos;c&apos;",
                   "<a> & \"b\" 'c'", "<a> & \"b\" 'c'"},
        DecodeCase{"numeric", "&#8217;&#x0024;&#X41;&#38;", "\u2019$A&", "\u2019$A&"},
        DecodeCase{"unknown_and_bare_stay", "AT&T &nbsp; &#xZZ; &#0; &",
                   "AT&T &nbsp; &#xZZ; &#0; &", "AT&T &nbsp; &#xZZ; &#0; &"},
        DecodeCase{"cdata_unwrapped_not_decoded", "<![CDATA[Tom &amp; <b>Jerry</b>]]>",
                   "Tom &amp; <b>Jerry</b>", "Tom &amp; <b>Jerry</b>"},
        DecodeCase{"text_around_cdata", " a <![CDATA[b]]> &amp; c", "a b & c", "a b & c"},
        DecodeCase{"unterminated_cdata", "<![CDATA[half", "half", "half"},
        DecodeCase{"line_breaks_and_runs", "\r\n   Breaking\r\n\t news  ", "Breaking news",
                   "Breaking\r\n\t news"},
        DecodeCase{"control_characters",
                   QString("a\x01\x02"
                           "b"),
                   "a b",
                   QString("a\x01\x02"
                           "b")},
        DecodeCase{"empty", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Decoding, SummaryIsShortPlainText) {
    EXPECT_EQ(textdecoding::summary(u"<![CDATA[<p>Short <a href=\"x\">one</a></p>]]>"),
              "Short one");
    // 60 times five characters make 300, far over the limit of 30. The limit counts the ellipsis
    // (U+2026) too, so at most 29 characters of the text itself are left.
    const QString longText = QString("word ").repeated(60);
    const QString summary = textdecoding::summary(longText, 30);
    EXPECT_LE(summary.size(), 30);
    EXPECT_TRUE(summary.endsWith(QChar(0x2026)));
    EXPECT_TRUE(summary.startsWith("word word"));
}

}  // namespace
