#pragma once

#include <string>
#include <string_view>

#include "BuildSettings.h"

// Every key of settings.dat with the default its reader passes. A key read
// with different defaults by different readers has one entry per reader.
struct SettingKey {
    std::string_view section;
    std::string_view key;
    std::string_view defaultValue;
};

namespace keys {

// Appearance, as the ticker reads it.
inline constexpr SettingKey StripColour{"Settings", "1", "13142564"};
inline constexpr SettingKey HeadlineColour{"Settings", "2", "0"};
inline constexpr SettingKey LinkColour{"Settings", "3", "15452818"};
inline constexpr SettingKey ScrollSpeed{"Settings", "speed", "5"};

// Appearance, as the settings window loads it.
inline constexpr SettingKey OptionsStripColour{"Settings", "1", "0"};
inline constexpr SettingKey OptionsHeadlineColour{"Settings", "2", "0"};
inline constexpr SettingKey OptionsLinkColour{"Settings", "3", "0"};
inline constexpr SettingKey OptionsScrollSpeed{"Settings", "speed", "20"};
inline constexpr SettingKey OptionsTopmostChoice{"Load", "top", "True"};

// Start-up state.
inline constexpr SettingKey Version{"Load", "version", "1.0"};
inline constexpr SettingKey Topmost{"Load", "top", "False"};
inline constexpr SettingKey CurrentSource{"Load", "feed", "1"};
// Whether the strip keeps its rows to itself, as a panel does: windows are
// maximised above it and none is placed over it.
inline constexpr SettingKey ReserveRows{"Load", "reserve", "True"};
// Minutes between downloads of the current source while the ticker runs.
inline constexpr SettingKey RefreshMinutes{"Load", "refresh", "30"};
// Whether the chain stands still while the pointer is on the strip.
inline constexpr SettingKey PauseUnderPointer{"Load", "pause", "False"};
// Whether the user stopped the chain from the menu; it stays stopped, across
// restarts, until chosen again.
inline constexpr SettingKey Paused{"Load", "paused", "False"};
// How the chain moves: "scroll", or "page" for a strip-width at a time with
// no motion in between. Empty: as the desktop asks (reduced motion: "page").
inline constexpr SettingKey Motion{"Load", "motion", ""};
// Seconds each page stands in the "page" motion.
inline constexpr SettingKey PageSeconds{"Load", "pageseconds", "6"};
// The screen the strip runs along, by the name the system gives it (as Qt's
// QScreen::name()); empty, or a screen that is not there, for the primary one.
inline constexpr SettingKey Screen{"Load", "screen", ""};
// The sources whose headlines run together, as source numbers separated by
// commas ("1,3"); empty for the current source alone.
inline constexpr SettingKey ShownSources{"Load", "sources", ""};
// What the chain leaves out: items older than "maxage" days (0: none), and
// headlines by the words in them: "hide" and "only" are lists of words and
// quoted phrases separated by commas.
inline constexpr SettingKey MaxAgeDays{"Load", "maxage", "0"};
inline constexpr SettingKey HideWords{"Load", "hide", ""};
inline constexpr SettingKey OnlyWords{"Load", "only", ""};

// Reading marks: new headlines carry a mark until they have crossed the strip,
// read ones show a paler colour, or are left out.
inline constexpr SettingKey MarkNew{"Load", "marknew", "True"};
inline constexpr SettingKey MarkRead{"Load", "markread", "True"};
inline constexpr SettingKey HideRead{"Load", "hideread", "False"};

// News sources.
inline constexpr SettingKey SourceCount{"Feed", "num", "1"};
inline constexpr std::string_view kSourceSection = "Feed";
inline constexpr std::string_view kMenuSourceNameDefault = "MSNBC";
inline constexpr std::string_view kListSourceNameDefault = buildsettings::kDefaultSourceDomain;
inline constexpr std::string_view kSourceUrlDefault = buildsettings::kDefaultFeedUrl;

// The name key of a source is its number in decimal: "1", "2", ..., "12".
std::string sourceNameKey(long number);
// The URL key of a source: its number as text followed by "a" ("12a").
std::string sourceUrlKey(std::string_view number);

}  // namespace keys
