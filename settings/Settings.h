#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ProfileStore.h"
#include "platform/Stacking.h"
#include "settings/SettingKeys.h"

// The two operations on a settings file. A read gives the stored text, cut
// to 254 characters, or the caller's default; a write stores one key at once,
// with every line break turned into a blank.
std::string ReadSetting(ProfileStore& store, std::string_view file, std::string_view section,
                        std::string_view key, std::string_view defaultValue);
bool WriteSetting(ProfileStore& store, std::string_view file, std::string_view section,
                  std::string_view key, std::string_view value);

// settings.dat of the program's folder, read and written through one store.
// The program makes one at start-up and hands it to every window; a test
// makes its own on a folder of its own.
class Settings {
public:
    Settings(ProfileStore& store, std::string filePath);

    const std::string& filePath() const { return m_filePath; }
    // The store the file is read and written through; it tells of changes.
    ProfileStore& store() const { return m_store; }

    std::string read(const SettingKey& key) const;
    std::string read(std::string_view section, std::string_view key,
                     std::string_view defaultValue) const;
    // A key of our own whose value is read whole, not cut as reads are.
    std::string readWhole(const SettingKey& key) const;
    bool write(const SettingKey& key, std::string_view value) const;
    bool write(std::string_view section, std::string_view key, std::string_view value) const;
    // Several keys changed as one, on the file as it is now: the reads and
    // writes made by `apply` go to the file under its writer lock (see
    // ProfileStore::change()). False when nothing was written because `apply`
    // gave false or the file could not be written.
    bool change(const std::function<bool()>& apply) const;

    // Typed reads: the stored text converted, else the key's default converted.
    std::int32_t readColour(const SettingKey& key) const;
    // readNumber(keys::ScrollSpeed) is scrollSpeed().
    double readNumber(const SettingKey& key) const;
    // [Settings] "speed" as the strip reads it. The scroll asks for it once per
    // label per tick: the number is kept while the copy of the file it came
    // from stands, so that a read costs no system call and no text.
    double scrollSpeed() const;
    bool readBoolean(const SettingKey& key) const;
    std::int16_t readSmallInteger(const SettingKey& key) const;

    // The address of the news source whose number is written as `number`
    // ("2" reads [Feed] "2a"), or the default feed.
    std::string sourceUrl(std::string_view number) const;
    // The address of the current news source: [Load] "feed" names its number.
    std::string currentSourceUrl() const;

    // Where the strip stays: above every window when [Load] "top" is true,
    // else on the desktop below them.
    Stacking stacking() const;

private:
    ProfileStore& m_store;
    std::string m_filePath;
    const ProfileStore::CopyState& m_copy;  // of the settings file
    mutable double m_scrollSpeed = 0;
    mutable std::uint64_t m_scrollSpeedVersion = 0;  // the copy's version it was read from
};

// Conversions of stored texts. A text that does not convert gives nullopt;
// the typed readers then fall back to the key's default.
namespace settings {

std::optional<std::int32_t> toColour(std::string_view text);
std::optional<double> toNumber(std::string_view text);
std::optional<bool> toBoolean(std::string_view text);
std::optional<std::int16_t> toSmallInteger(std::string_view text);

QString toQString(std::string_view text);

// The text to write so that a read gives `text` back: a read takes the quotes
// off a value that starts and ends with the same one ('"a", "b"' would read as
// 'a", "b'), so such a text is written in one more pair of them.
std::string quotedForReading(std::string_view text);

}  // namespace settings
