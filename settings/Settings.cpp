#include "settings/Settings.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/ProfileStore.h"
#include "platform/ProgramFolder.h"

std::string ReadSetting(std::string_view file, std::string_view section, std::string_view key,
                        std::string_view defaultValue) {
    return ProfileStore::instance().read(file, section, key, defaultValue);
}

bool WriteSetting(std::string_view file, std::string_view section, std::string_view key,
                  std::string_view value) {
    // A stored value stays on one line: each CR and each LF becomes a blank.
    std::string oneLine(value);
    for (char& c : oneLine) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return ProfileStore::instance().write(file, section, key, oneLine);
}

namespace settings {
namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

}  // namespace

const std::string& filePath() {
    // Built once: the scroll tick must not build a path for every read.
    static std::string path;
    static unsigned builtFor = ~0u;
    if (builtFor != programfolder::generation()) {
        path = programfolder::file(QStringLiteral("settings.dat")).toStdString();
        builtFor = programfolder::generation();
    }
    return path;
}

std::string read(std::string_view section, std::string_view key, std::string_view defaultValue) {
    return ReadSetting(filePath(), section, key, defaultValue);
}

std::string read(const SettingKey& key) {
    return read(key.section, key.key, key.defaultValue);
}

bool write(std::string_view section, std::string_view key, std::string_view value) {
    return WriteSetting(filePath(), section, key, value);
}

bool write(const SettingKey& key, std::string_view value) {
    return write(key.section, key.key, value);
}

std::optional<double> toNumber(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> toColour(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<bool> toBoolean(std::string_view text) {
    if (equalsIgnoringCase(trimmed(text), "True"))
        return true;
    if (equalsIgnoringCase(trimmed(text), "False"))
        return false;
    if (auto number = toNumber(text))
        return *number != 0;
    return std::nullopt;
}

std::optional<std::int16_t> toSmallInteger(std::string_view text) {
    auto number = toNumber(text);
    if (!number)
        return std::nullopt;
    const double rounded = std::nearbyint(*number);  // halves to even
    if (rounded < std::numeric_limits<std::int16_t>::min() ||
        rounded > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

namespace {

// The stored value converted, or else the key's default converted.
template <typename Convert>
auto readConverted(const SettingKey& key, Convert convert) {
    auto value = convert(read(key));
    if (!value)
        value = convert(key.defaultValue);
    return value.value_or(typename decltype(value)::value_type{});
}

}  // namespace

std::int32_t readColour(const SettingKey& key) {
    return readConverted(key, toColour);
}

double readNumber(const SettingKey& key) {
    return readConverted(key, toNumber);
}

bool readBoolean(const SettingKey& key) {
    return readConverted(key, toBoolean);
}

std::int16_t readSmallInteger(const SettingKey& key) {
    return readConverted(key, toSmallInteger);
}

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace settings
