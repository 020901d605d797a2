// The rules read from the settings file with more than one caller: the
// address of a news source and where the strip stays.
#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "settings/Settings.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(SettingsRules, SourceAddressIsTheNumbersTextFollowedByA) {
    const std::string fallback = buildsettings::kDefaultFeedUrl;
    const struct {
        const char* file;
        const char* number;
        std::string url;  // of that number
        std::string current;
    } cases[] = {
        {"[Load]\r\nfeed=2\r\n[Feed]\r\n1a=http://one/a.xml\r\n2a=http://two/b.rss\r\n", "1",
         "http://one/a.xml", "http://two/b.rss"},
        {"[Feed]\r\n1a=http://one/a.xml\r\n", "1", "http://one/a.xml", "http://one/a.xml"},
        // The stored number is used as written, so "02" names the key "02a".
        {"[Load]\r\nfeed=02\r\n[Feed]\r\n2a=http://two/b.rss\r\n02a=http://zero-two/c.xml\r\n", "2",
         "http://two/b.rss", "http://zero-two/c.xml"},
        {"[Load]\r\nfeed=0\r\n[Feed]\r\n1a=http://one/a.xml\r\n", "0", fallback, fallback},
        {"", "7", fallback, fallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder folder;
        folder.write("settings.dat", c.file);
        EXPECT_EQ(folder.settings().sourceUrl(c.number), c.url);
        EXPECT_EQ(folder.settings().currentSourceUrl(), c.current);
    }
}

TEST(SettingsRules, StripStaysAboveOnlyWhenTopIsTrue) {
    const struct {
        const char* file;
        Stacking stacking;
    } cases[] = {
        {"[Load]\r\ntop=True\r\n", Stacking::AboveAll},
        {"[Load]\r\ntop=true\r\n", Stacking::AboveAll},
        {"[Load]\r\ntop=-1\r\n", Stacking::AboveAll},
        {"[Load]\r\ntop=False\r\n", Stacking::OnDesktop},
        {"[Load]\r\ntop=0\r\n", Stacking::OnDesktop},
        {"[Load]\r\ntop=maybe\r\n", Stacking::OnDesktop},
        {"", Stacking::OnDesktop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder folder;
        folder.write("settings.dat", c.file);
        EXPECT_EQ(folder.settings().stacking(), c.stacking);
    }
}

}  // namespace
