// The profile format's read and write rules, case by case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ProfileText.h"

namespace {

using namespace std::string_literals;

// Runs two tables of texts through parameterised tests, one for lookups and one for changes,
// without touching a file. A read case parses its content into a ParsedProfile and looks up one
// key; a write case gives the old text to withValue and compares the whole new text. Two plain
// tests at the end cover a text with 2001 section headers, and values that are written and then
// read back.
struct ReadCase {
    const char* name;
    std::string content;
    // Passed on as a caller would give them. Spaces around a name are dropped but a tab counts as
    // part of it: "  Load  " finds [Load], "\tLoad" does not.
    std::string section, key, defaultValue;
    // For a missing key this is not always defaultValue unchanged: "abc  " comes back as "abc",
    // while leading blanks and a final tab stay.
    std::string expected;
};

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, GivesStoredValueOrDefault) {
    const ReadCase& c = GetParam();
    profile::ParsedProfile parsed(c.content);
    EXPECT_EQ(profile::readValue(parsed, c.section, c.key, c.defaultValue), c.expected);
}

// Both strings must stay above the table, which copies them while it is initialised, in order of
// definition. They sit around the limit of 254 bytes for a value read. The cut backs up rather
// than split a UTF-8 character: 253 x and a two-byte character would end at 255, so 253 bytes
// remain. Text that is not UTF-8 is cut at exactly 254.
const std::string k300(300, 'x');
const std::string k254(254, 'x');

// A header names its section up to the first "]", and the rest of that line is ignored; without a
// "]" the line still opens the section. Keys before the first header belong to no section, not
// even to the one with an empty name. Of two sections with the same name the second is not
// searched, even when the first lacks the key.
const std::vector<ReadCase> kReadCases = {
    ReadCase{"plain", "[Load]\r\nfeed=3\r\n", "Load", "feed", "1", "3"},
    ReadCase{"case_blind", "[Load]\r\nfeed=3\r\n", "LOAD", "FEED", "1", "3"},
    ReadCase{"missing_key", "[Load]\r\nfeed=3\r\n", "Load", "top", "False", "False"},
    ReadCase{"missing_section", "[Load]\r\nfeed=3\r\n", "Settings", "1", "-2147483643",
             "-2147483643"},
    ReadCase{"empty_file", "", "Feed", "num", "1", "1"},
    ReadCase{"empty_value_is_not_missing", "[Load]\r\nfeed=\r\n", "Load", "feed", "1", ""},
    ReadCase{"line_without_equals", "[Load]\r\nfeed\r\n", "Load", "feed", "1", "1"},
    ReadCase{"blanks_around", "[Load]\r\n  feed  =  3  \r\n", "Load", "feed", "1", "3"},
    ReadCase{"tabs_around_value", "[Load]\r\nfeed=\t3\t\r\n", "Load", "feed", "1", "3"},
    ReadCase{"blanks_in_header", "[ Load ]\r\nfeed=3\r\n", "Load", "feed", "1", "3"},
    ReadCase{"spaces_in_arguments", "[Load]\r\nfeed=3\r\n", "  Load  ", " feed ", "1", "3"},
    ReadCase{"tab_in_argument_misses", "[Load]\r\nfeed=3\r\n", "\tLoad", "feed", "1", "1"},
    ReadCase{"double_quotes", "[Feed]\r\n1a=\"http://x/a.xml\"\r\n", "Feed", "1a", "",
             "http://x/a.xml"},
    ReadCase{"single_quotes_keep_inner_blanks", "[Feed]\r\n1=  ' My News '  \r\n", "Feed", "1",
             "MSNBC", " My News "},
    ReadCase{"mismatched_quotes", "[Feed]\r\n1=\"News'\r\n", "Feed", "1", "MSNBC", "\"News'"},
    ReadCase{"first_duplicate_key", "[Load]\r\nfeed=1\r\nfeed=2\r\n", "Load", "feed", "9", "1"},
    ReadCase{"only_first_duplicate_section", "[Load]\r\nversion=1.0.0\r\n[Load]\r\nfeed=2\r\n",
             "Load", "feed", "9", "9"},
    ReadCase{"comment", "[Load]\r\n;feed=2\r\n", "Load", "feed", "9", "9"},
    ReadCase{"hash_is_a_key", "[Load]\r\n#feed=2\r\n", "Load", "#feed", "9", "2"},
    ReadCase{"semicolon_in_value", "[Load]\r\nfeed=2 ; two\r\n", "Load", "feed", "9", "2 ; two"},
    ReadCase{"text_after_header", "[Load]feed=2\r\n", "Load", "feed", "9", "9"},
    ReadCase{"unclosed_header", "[Load\r\nfeed=2\r\n", "Load", "feed", "9", "2"},
    ReadCase{"header_ends_at_first_bracket", "[Load]x]\r\nfeed=2\r\n", "Load", "feed", "9", "2"},
    ReadCase{"key_before_any_section", "feed=2\r\n[Load]\r\n", "", "feed", "9", "9"},
    ReadCase{"first_of_two_empty_sections", "[\r\n1=a\r\n[\r\n2=b\r\n", "", "1", "9", "a"},
    ReadCase{"first_of_two_blank_sections", "[ ]\r\n1=a\r\n[]\r\n2=b\r\n", "", "1", "9", "a"},
    ReadCase{"cr_only", "[Load]\rfeed=2\rtop=True\r", "Load", "top", "False", "True"},
    ReadCase{"lf_only", "[Load]\nfeed=2\ntop=True\n", "Load", "top", "False", "True"},
    ReadCase{"no_final_line_end", "[Load]\r\nfeed=2", "Load", "feed", "9", "2"},
    ReadCase{"utf8_mark_skipped", "\xEF\xBB\xBF[Load]\r\nfeed=2\r\n", "Load", "feed", "9", "2"},
    ReadCase{"split_at_first_equals", "[Feed]\r\n1a=http://x/?a=b\r\n", "Feed", "1a", "",
             "http://x/?a=b"},
    ReadCase{"cut_to_254", "[Feed]\r\n1a=" + k300 + "\r\n", "Feed", "1a", "", k254},
    ReadCase{"exactly_254", "[Feed]\r\n1a=" + k254 + "\r\n", "Feed", "1a", "", k254},
    ReadCase{"default_loses_trailing_spaces", "[Load]\r\n", "Load", "feed", "abc  ", "abc"},
    ReadCase{"default_keeps_leading_and_tabs", "[Load]\r\n", "Load", "feed", " abc\t", " abc\t"},
    ReadCase{"cut_keeps_utf8_whole", "[Feed]\r\n1=" + std::string(253, 'x') + "\xC3\xA9" + "\r\n",
             "Feed", "1", "", std::string(253, 'x')},
    ReadCase{"cut_keeps_four_byte_character_whole",
             "[Feed]\r\n1=" + std::string(251, 'x') + "\xF0\x9F\x93\xB0" + "\r\n", "Feed", "1", "",
             std::string(251, 'x')},
    // Curly quotes of windows-1252 look like the middle of UTF-8 characters.
    ReadCase{"cut_single_byte_text_at_254",
             "[Feed]\r\n1=" + std::string(250, 'x') + std::string(10, '\x92') + "\r\n", "Feed", "1",
             "", std::string(250, 'x') + std::string(4, '\x92')}};

// The name field becomes part of the test's name, so googletest wants it unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    std::string before;
    std::string section, key, value;
    std::string after;
};

class ProfileWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyTheKey) {
    const WriteCase& c = GetParam();
    // Comparing the whole text also catches a change to bytes that do not belong to the key.
    EXPECT_EQ(profile::withValue(c.before, c.section, c.key, c.value), c.after);
}

// A new key goes after the last key of its section, ahead of a blank line that follows, and an
// unterminated last line is ended first. The line written ends in \r\n even where the file uses
// \n. With duplicate sections the key is added to the first, since a read would not find it in the
// second. The row with a NUL byte needs the s suffix: a plain literal would end there.
const std::vector<WriteCase> kWriteCases = {
    WriteCase{"new_file", "", "Load", "version", "1.0.1", "[Load]\r\nversion=1.0.1\r\n"},
    WriteCase{"new_key_after_last", "[Load]\r\nversion=1.0.1\r\n", "Load", "feed", "2",
              "[Load]\r\nversion=1.0.1\r\nfeed=2\r\n"},
    WriteCase{"new_key_inside_its_section", "[Load]\r\nfeed=1\r\n[Settings]\r\n1=255\r\n", "Load",
              "top", "True", "[Load]\r\nfeed=1\r\ntop=True\r\n[Settings]\r\n1=255\r\n"},
    WriteCase{"new_section_at_end", "[Load]\r\nfeed=1\r\n", "Settings", "1", "255",
              "[Load]\r\nfeed=1\r\n[Settings]\r\n1=255\r\n"},
    WriteCase{"replace_in_place", "[Load]\r\nfeed=1\r\ntop=False\r\n", "Load", "feed", "3",
              "[Load]\r\nfeed=3\r\ntop=False\r\n"},
    WriteCase{"keeps_file_spelling", "[LOAD]\r\nFEED=1\r\n", "Load", "feed", "3",
              "[LOAD]\r\nFEED=3\r\n"},
    WriteCase{"empty_value", "[Feed]\r\nnum=1\r\n", "Feed", "1a", "", "[Feed]\r\nnum=1\r\n1a=\r\n"},
    WriteCase{"unterminated_file", "[Load]\r\nfeed=1", "Settings", "1", "255",
              "[Load]\r\nfeed=1\r\n[Settings]\r\n1=255\r\n"},
    WriteCase{"unterminated_last_section", "[Load]\r\nfeed=1", "Load", "top", "True",
              "[Load]\r\nfeed=1\r\ntop=True\r\n"},
    WriteCase{"keeps_comments", "; feedlark\r\n[Load]\r\nfeed=1\r\n", "Load", "feed", "2",
              "; feedlark\r\n[Load]\r\nfeed=2\r\n"},
    WriteCase{"trims_names_not_value", "", "  Load ", " feed ", " 2 ", "[Load]\r\nfeed= 2 \r\n"},
    WriteCase{"keeps_blank_line_before_next_section", "[Load]\r\nfeed=1\r\n\r\n[Feed]\r\nnum=1\r\n",
              "Load", "top", "True", "[Load]\r\nfeed=1\r\ntop=True\r\n\r\n[Feed]\r\nnum=1\r\n"},
    WriteCase{"keeps_other_bytes", "junk\0\x01 before\n[Load]\nfeed=1\n"s, "Load", "feed", "2",
              "junk\0\x01 before\n[Load]\nfeed=2\r\n"s},
    WriteCase{"first_of_duplicate_sections", "[Load]\r\na=1\r\n[Load]\r\nfeed=2\r\n", "Load",
              "feed", "3", "[Load]\r\na=1\r\nfeed=3\r\n[Load]\r\nfeed=2\r\n"}};

INSTANTIATE_TEST_SUITE_P(Cases, ProfileWrite, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileRead, OnlyTheFirstOfDuplicateSectionsAmongMany) {
    // A file of many sections, as once made the parser slow; the duplicate of
    // the first section comes last.
    std::string content;
    for (int i = 0; i < 2000; ++i)
        content += "[S" + std::to_string(i) + "]\r\nk=" + std::to_string(i) + "\r\n";
    // Equal to [S0] because case is ignored. Its k differs from the first one and its key late
    // exists nowhere else, so a merge or a late override would show in the reads below.
    content += "[s0]\r\nk=late\r\nlate=1\r\n";
    profile::ParsedProfile parsed(content);
    EXPECT_EQ(profile::readValue(parsed, "S0", "k", "none"), "0");
    EXPECT_EQ(profile::readValue(parsed, "S0", "late", "none"), "none");
    EXPECT_EQ(profile::readValue(parsed, "s1999", "K", "none"), "1999");
}

TEST(ProfileWrite, WrittenValueReadsBack) {
    std::string content;
    // withValue returns the new text and the next call has to start from it. This first call also
    // creates [Feed]; the second adds num below 12a.
    content = profile::withValue(content, "Feed", "12a", "http://example.com/feed.rss");
    content = profile::withValue(content, "Feed", "num", "12");
    profile::ParsedProfile parsed(content);
    EXPECT_EQ(profile::readValue(parsed, "Feed", "12a", ""), "http://example.com/feed.rss");
    EXPECT_EQ(profile::readValue(parsed, "feed", "NUM", "1"), "12");
}

}  // namespace
