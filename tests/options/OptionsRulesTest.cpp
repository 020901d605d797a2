// The rules of the settings window with exact numbers: the speed knob, the
// test of a news source's address, the source list's columns and the number
// of stored sources, and which sources the strip shows together.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <optional>

#include "options/NewsSources.h"
#include "options/ShownSources.h"
#include "options/SourceColumns.h"
#include "options/SourceUrl.h"
#include "options/SpeedKnob.h"
#include "tests/support/TempFolder.h"

namespace {

// One unit of speed is 48 units of track, so 2.5 gives 120 and 7 gives 336. The result is held
// between 0 and 3840: a speed of 85 would give 4080 and stops at 3840, and negative speeds stop at
// 0.
TEST(SpeedKnob, StoredSpeedPlacesTheKnobOnTheTrack) {
    const struct {
        double speed;
        float left;
    } cases[] = {
        {0, 0},   {5, 240},   {20, 960},   {80, 3840}, {2.5, 120},
        {7, 336}, {85, 3840}, {1e9, 3840}, {-5, 0},    {-1e9, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(speedknob::leftForSpeed(c.speed), c.left) << "speed " << c.speed;
}

TEST(SpeedKnob, ButtonsStepAlongTheGridAndStopAtTheEnds) {
    const struct {
        float left;
        // No value means that there is no step left in that direction. Steps are 240 apart, a
        // speed of 5. From 336, between two steps, slower goes to 240 and faster to 480. A tiny
        // offset counts as being on the step: 960.0001 goes down to 720, not to 960, and 0.0001
        // has nothing slower.
        std::optional<float> slower, faster;
    } cases[] = {
        {960, 720, 1200},
        {240, 0, 480},
        {0, std::nullopt, 240},
        {3840, 3600, std::nullopt},
        {3600, 3360, 3840},
        // Off the grid (a speed of 7, or rounding noise): to the neighbouring step.
        {336, 240, 480},
        {120, 0, 240},
        {3800, 3600, 3840},
        {960.0001f, 720, 1200},
        {0.0001f, std::nullopt, 240},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(speedknob::slower(c.left), c.slower) << "from " << c.left;
        EXPECT_EQ(speedknob::faster(c.left), c.faster) << "from " << c.left;
    }
}

// The way back from track to speed, left / 48: 120 gives "2.5", and 240 gives "5" without a
// decimal point or trailing zeros.
TEST(SpeedKnob, SpeedTextIsTheShortestDecimal) {
    const struct {
        float left;
        const char* text;
    } cases[] = {{0, "0"}, {240, "5"}, {960, "20"}, {3840, "80"}, {120, "2.5"}, {336, "7"}};
    for (const auto& c : cases)
        EXPECT_EQ(speedknob::speedText(c.left), c.text) << "at " << c.left;
}

TEST(SourceUrl, OnlyTheExactEndingsPass) {
    const struct {
        const char* url;
        // The ending is compared with its case, at the very end of the text, so a trailing blank
        // or a query after it fails. Nothing is asked of what comes before, and ".xml" alone
        // passes. The OPML import goes by another rule and takes http addresses without such an
        // ending.
        bool accepted;
    } cases[] = {
        {"http://example.com/feed.rss", true},
        {"http://example.com/feed.xml", true},
        {"feeds/news.xml", true},  // no scheme needed
        {".xml", true},
        {".rss", true},
        {"http://example.com/feed.XML", false},
        {"http://example.com/feed.Rss", false},
        {"http://example.com/feed.xml ", false},
        {"http://example.com/feedrss", false},
        {"http://example.com/feed.rss?x=1", false},
        {"xml", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sourceurl::isNewsSourceUrl(QString::fromUtf8(c.url)), c.accepted) << c.url;
}

TEST(SourceColumns, NameTakesAThirdOfTheRestAndTheAddressTwiceThat) {
    const struct {
        int listWidth;
        // The expected widths fit a rest of the list width less 32, divided by three and rounded
        // down: (617 - 32) / 3 = 195, and twice that is 390. At 34 the rest is 2 and the third is
        // 0. At width 0 the rest would be negative, and the columns stay at 0.
        sourcecolumns::Widths widths;
    } cases[] = {
        {617, {13, 195, 390}},  // the design width, 9255 twips
        {800, {13, 256, 512}},
        {34, {13, 0, 0}},
        {0, {13, 0, 0}},
    };
    for (const auto& c : cases) {
        const sourcecolumns::Widths widths = sourcecolumns::forListWidth(c.listWidth);
        EXPECT_EQ(widths.number, c.widths.number) << c.listWidth;
        EXPECT_EQ(widths.name, c.widths.name) << c.listWidth;
        EXPECT_EQ(widths.address, c.widths.address) << c.listWidth;
    }
}

TEST(NewsSources, CountOfStoredSourcesStaysUsable) {
    const struct {
        const char* file;
        // A missing or unreadable number gives the default of 1, while a readable one is brought
        // into range: -4 becomes 0, and 101 and 32767 become kMaxSources.
        int count;
    } cases[] = {
        {"", 1},
        {"[Feed]\r\nnum=3\r\n", 3},
        {"[Feed]\r\nnum=0\r\n", 0},
        {"[Feed]\r\nnum=-4\r\n", 0},
        {"[Feed]\r\nnum=many\r\n", 1},
        {"[Feed]\r\nnum=100000\r\n", 1},  // no 16-bit number: the default
        {"[Feed]\r\nnum=32767\r\n", newssources::kMaxSources},
        {"[Feed]\r\nnum=101\r\n", newssources::kMaxSources},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        folder.write("settings.dat", c.file);
        EXPECT_EQ(newssources::count(folder.settings()), c.count) << c.file;
    }
}

TEST(NewsSources, MenuNamesFallBackToTheServiceName) {
    TempFolder folder;
    folder.write("settings.dat", "[Feed]\r\nnum=3\r\n1=World\r\n2=\r\n");
    // An entry that is there but empty stays empty. Only the third, which has no key at all, gets
    // the fallback name.
    EXPECT_EQ(newssources::menuNames(folder.settings()), QStringList({"World", "", "MSNBC"}));
}

TEST(ShownSources, ListedSourcesOfTheListInListOrderElseTheCurrentOne) {
    // Three sources, so 0, 4 and -1 name none of them. The rows add a Load section to this text.
    const char* three =
        "[Feed]\r\nnum=3\r\n1a=http://a/1.xml\r\n2a=http://a/2.xml\r\n3a=http://a/3.xml\r\n";
    const struct {
        const char* load;
        std::vector<int> numbers;
        // The current source, the one that feed names or 1 without it, is cached as feed.xml, and
        // another source under its own number. With feed=2 and sources 1, 2 and 3, the middle one
        // therefore gets the plain name.
        std::vector<const char*> cacheNames;
    } cases[] = {
        {"", {1}, {"feed.xml"}},
        {"[Load]\r\nfeed=2\r\n", {2}, {"feed.xml"}},
        {"[Load]\r\nfeed=2\r\nsources=2\r\n", {2}, {"feed.xml"}},
        {"[Load]\r\nsources=3,1\r\n", {1, 3}, {"feed.xml", "feed3.xml"}},
        {"[Load]\r\nfeed=2\r\nsources=1, 2,3\r\n",
         {1, 2, 3},
         {"feed1.xml", "feed.xml", "feed3.xml"}},
        {"[Load]\r\nsources=3\r\n", {3}, {"feed3.xml"}},  // the current source not shown
        // What names no source of the list is left out, and nothing left is the default.
        {"[Load]\r\nsources=2,2,0,4,-1,x,\r\n", {2}, {"feed2.xml"}},
        {"[Load]\r\nsources=0,4,x\r\n", {1}, {"feed.xml"}},
        {"[Load]\r\nfeed=9\r\n", {9}, {"feed.xml"}},
        {"[Load]\r\nfeed=x\r\n", {0}, {"feed.xml"}},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        folder.write("settings.dat", QByteArray(three) + c.load);
        EXPECT_EQ(shownsources::numbers(folder.settings()), c.numbers) << c.load;
        std::vector<const char*> names;
        const std::vector<shownsources::Source> shown = shownsources::sources(folder.settings());
        // Has to stop the test on a difference, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(shown.size(), c.cacheNames.size()) << c.load;
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i].cacheName, c.cacheNames[i]) << c.load;
    }
}

TEST(ShownSources, TheCurrentSourceAloneLeavesTheFileAsItWas) {
    const char* file = "[Feed]\r\nnum=3\r\n[Load]\r\nfeed=2\r\n";
    const struct {
        std::vector<int> numbers;
        // The current source is 2 here. Showing it alone, or passing no numbers, is what the file
        // already means, so nothing is written. Source 3 alone differs from that and is stored.
        const char* stored;  // nullptr: the file is not written
    } cases[] = {
        {{2}, nullptr},
        {{}, nullptr},
        {{1, 3}, "1,3"},
        {{3}, "3"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        folder.write("settings.dat", file);
        EXPECT_TRUE(shownsources::store(folder.settings(), c.numbers));
        // The fallback "(missing)" equals none of the expected texts, so a key that was not
        // written fails the comparison.
        if (c.stored)
            EXPECT_EQ(folder.settings().read("Load", "sources", "(missing)"), c.stored);
        else
            EXPECT_EQ(folder.read("settings.dat"), file);
    }
}

}  // namespace
