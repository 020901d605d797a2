#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/SettingKeys.h"

// The two operations on the settings file. A read gives the stored text, cut
// to 254 characters, or the caller's default; a write stores one key at once,
// with every line break turned into a blank.
std::string ReadSetting(std::string_view file, std::string_view section, std::string_view key,
                        std::string_view defaultValue);
bool WriteSetting(std::string_view file, std::string_view section, std::string_view key,
                  std::string_view value);

// The same on settings.dat in the program's folder, by key table entry.
namespace settings {

const std::string& filePath();
std::string read(const SettingKey& key);
std::string read(std::string_view section, std::string_view key, std::string_view defaultValue);
bool write(const SettingKey& key, std::string_view value);
bool write(std::string_view section, std::string_view key, std::string_view value);

// Conversions of stored texts. A text that does not convert gives nullopt;
// the typed readers below then fall back to the key's default.
std::optional<std::int32_t> toColour(std::string_view text);
std::optional<double> toNumber(std::string_view text);
std::optional<bool> toBoolean(std::string_view text);
std::optional<std::int16_t> toSmallInteger(std::string_view text);

std::int32_t readColour(const SettingKey& key);
double readNumber(const SettingKey& key);
bool readBoolean(const SettingKey& key);
std::int16_t readSmallInteger(const SettingKey& key);

QString toQString(std::string_view text);

}  // namespace settings
