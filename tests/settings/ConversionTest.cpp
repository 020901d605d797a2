// How stored texts convert to colours, numbers, Booleans and small integers;
// a text that does not convert gives the reader's default.
#include <gtest/gtest.h>

#include "settings/Settings.h"
#include "tests/support/TempFolder.h"

namespace {

// Calls the converters directly with literal texts, then reads through a real settings.dat in a
// temporary folder. A converter returns std::nullopt unless the whole text converts, and the
// settings' read methods then fall back on the key's default. The last test writes quoted texts
// and reads them back.
TEST(Conversion, Colours) {
    EXPECT_EQ(settings::toColour("13142564"), 13142564);
    EXPECT_EQ(settings::toColour("-2147483643"), -2147483643);
    EXPECT_EQ(settings::toColour(" 0 "), 0);
    EXPECT_EQ(settings::toColour("red"), std::nullopt);
    EXPECT_EQ(settings::toColour("12abc"), std::nullopt);
    // 2^32, one more than 32 bits can hold: it must be refused, not wrap round to 0.
    EXPECT_EQ(settings::toColour("4294967296"), std::nullopt);
    EXPECT_EQ(settings::toColour(""), std::nullopt);
}

TEST(Conversion, Numbers) {
    EXPECT_EQ(settings::toNumber("5"), 5.0);
    EXPECT_EQ(settings::toNumber("-2.5"), -2.5);
    EXPECT_EQ(settings::toNumber("+80"), 80.0);
    EXPECT_EQ(settings::toNumber("fast"), std::nullopt);
    // Parsers such as strtod accept nan and inf, so these two need a refusal of their own.
    EXPECT_EQ(settings::toNumber("nan"), std::nullopt);
    EXPECT_EQ(settings::toNumber("inf"), std::nullopt);
    EXPECT_EQ(settings::toNumber("5 twips"), std::nullopt);
}

TEST(Conversion, Booleans) {
    for (const char* yes : {"True", "true", "TRUE", "1", "-1", "2"})
        EXPECT_EQ(settings::toBoolean(yes), true) << yes;
    for (const char* no : {"False", "false", "0"})
        EXPECT_EQ(settings::toBoolean(no), false) << no;
    EXPECT_EQ(settings::toBoolean("yes"), std::nullopt);
}

TEST(Conversion, SmallIntegers) {
    EXPECT_EQ(settings::toSmallInteger("3"), 3);
    EXPECT_EQ(settings::toSmallInteger("2.5"), 2);  // halves to even
    EXPECT_EQ(settings::toSmallInteger("32767"), 32767);
    EXPECT_EQ(settings::toSmallInteger("100000"), std::nullopt);
    EXPECT_EQ(settings::toSmallInteger("many"), std::nullopt);
}

TEST(Conversion, UnconvertibleStoredValuesReadAsTheDefault) {
    TempFolder folder;
    // An empty value counts as stored, not as missing, so for "2=" the default has to come from
    // the failed conversion.
    folder.write("settings.dat",
                 "[Settings]\r\n1=blue\r\n2=\r\nspeed=fast\r\n[Load]\r\ntop=maybe\r\n");
    EXPECT_EQ(folder.settings().readColour(keys::StripColour), 13142564);
    EXPECT_EQ(folder.settings().readColour(keys::HeadlineColour), 0);
    EXPECT_EQ(folder.settings().readNumber(keys::ScrollSpeed), 5.0);
    EXPECT_FALSE(folder.settings().readBoolean(keys::Topmost));
}

TEST(Conversion, QuotedTextsReadBackAsWritten) {
    TempFolder folder;
    for (const char* text :
         {"\"a\", \"b\"", "'x'", "\"one\"", "\"open, and 'closed'", "plain", "\"", ""}) {
        // A read strips one pair of matching quotes: 'x' stored bare would come back as x, so an
        // outer pair is there to be lost.
        folder.settings().write("Load", "hide", settings::quotedForReading(text));
        EXPECT_EQ(folder.settings().readWhole(keys::HideWords), text);
    }
}

}  // namespace
