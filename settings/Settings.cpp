/*
 * Reads and writes the settings file through a ProfileStore and turns its stored texts into typed
 * values. The typed readers of Settings go through readConverted, which hands a key's text to one
 * of the converters and falls back to the key's default. Scroll speed alone is held between reads,
 * tied to the version of the store's copy of the file. Both write overloads end in WriteSetting,
 * so a line break never reaches the store through them.
 */
#include "settings/Settings.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/AsciiText.h"
#include "platform/ProfileStore.h"

std::string ReadSetting(ProfileStore& store, std::string_view file, std::string_view section,
                        std::string_view key, std::string_view defaultValue) {
    return store.read(file, section, key, defaultValue);
}

bool WriteSetting(ProfileStore& store, std::string_view file, std::string_view section,
                  std::string_view key, std::string_view value) {
    // A stored value stays on one line: each CR and each LF becomes a blank.
    std::string oneLine(value);
    // Each character is replaced on its own, so a CR LF pair leaves two blanks.
    for (char& c : oneLine) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return store.write(file, section, key, oneLine);
}

namespace settings {
namespace {

std::string_view trimmed(std::string_view text) {
    return asciitext::trimmed(text, " \t");
}

}  // namespace

std::optional<double> toNumber(std::string_view text) {
    text = trimmed(text);
    // from_chars takes a leading minus but no plus, so "+5" must lose its sign to read as 5.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "5 min" stops at the blank and is refused. from_chars
    // also accepts "inf" and "nan", which isfinite turns away.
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
    // A value beyond 32 bits, such as "2147483648", sets error, and "1.5" stops at the dot; both
    // give nullopt.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<bool> toBoolean(std::string_view text) {
    if (asciitext::equalsIgnoringCase(trimmed(text), "True"))
        return true;
    if (asciitext::equalsIgnoringCase(trimmed(text), "False"))
        return false;
    // Texts that are neither word count as numbers: "-1" is true, "0.0" is false.
    if (auto number = toNumber(text))
        return *number != 0;
    return std::nullopt;
}

std::optional<std::int16_t> toSmallInteger(std::string_view text) {
    auto number = toNumber(text);
    if (!number)
        return std::nullopt;
    const double rounded = std::nearbyint(*number);  // halves to even
    // Tested after rounding and before the cast, which is undefined for a value that does not fit:
    // 32767.4 becomes 32767 and passes, 32767.5 becomes 32768 and is refused.
    if (rounded < std::numeric_limits<std::int16_t>::min() ||
        rounded > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string quotedForReading(std::string_view text) {
    // The size test keeps a lone quote from counting as both its own start and end.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front())
        return text.front() + std::string(text) + text.back();
    return std::string(text);
}

}  // namespace settings

namespace {

// The stored value converted, or else the key's default converted.
template <typename Convert>
auto readConverted(const Settings& settings, const SettingKey& key, Convert convert) {
    // With "fast" stored as the scroll speed, the first conversion fails and the default "5" gives
    // 5. Should the default not convert either, the result is zero or false.
    auto value = convert(settings.read(key));
    if (!value)
        value = convert(key.defaultValue);
    return value.value_or(typename decltype(value)::value_type{});
}

}  // namespace

// m_filePath is declared before m_copy and so is already set when stateOf uses it. The store is
// held by reference and must outlive this object.
Settings::Settings(ProfileStore& store, std::string filePath)
    : m_store(store), m_filePath(std::move(filePath)), m_copy(store.stateOf(m_filePath)) {}

std::string Settings::read(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const {
    return ReadSetting(m_store, m_filePath, section, key, defaultValue);
}

std::string Settings::read(const SettingKey& key) const {
    return read(key.section, key.key, key.defaultValue);
}

std::string Settings::readWhole(const SettingKey& key) const {
    return m_store.read(m_filePath, key.section, key.key, key.defaultValue, std::string::npos);
}

bool Settings::change(const std::function<bool()>& apply) const {
    return m_store.change(m_filePath, apply);
}

bool Settings::write(std::string_view section, std::string_view key, std::string_view value) const {
    return WriteSetting(m_store, m_filePath, section, key, value);
}

bool Settings::write(const SettingKey& key, std::string_view value) const {
    return write(key.section, key.key, value);
}

std::int32_t Settings::readColour(const SettingKey& key) const {
    return readConverted(*this, key, settings::toColour);
}

double Settings::scrollSpeed() const {
    // The held number counts only while the store follows the file and the version is unchanged;
    // otherwise each call reads and converts again.
    if (!m_copy.followed || m_copy.version != m_scrollSpeedVersion) {
        m_scrollSpeed = readConverted(*this, keys::ScrollSpeed, settings::toNumber);
        m_scrollSpeedVersion = m_copy.version;  // after the read, which may have parsed the file
    }
    return m_scrollSpeed;
}

// OptionsScrollSpeed names the same stored key but is another object with the default 20, so it
// takes the ordinary path and never gets the number held for the strip.
double Settings::readNumber(const SettingKey& key) const {
    // The key table's own entry: telling it by its address costs nothing.
    if (&key == &keys::ScrollSpeed)
        return scrollSpeed();
    return readConverted(*this, key, settings::toNumber);
}

bool Settings::readBoolean(const SettingKey& key) const {
    return readConverted(*this, key, settings::toBoolean);
}

std::int16_t Settings::readSmallInteger(const SettingKey& key) const {
    return readConverted(*this, key, settings::toSmallInteger);
}

std::string Settings::sourceUrl(std::string_view number) const {
    return read(keys::kSourceSection, keys::sourceUrlKey(number), keys::kSourceUrlDefault);
}

std::string Settings::currentSourceUrl() const {
    // The source number stays text throughout: a stored "2" leads to the key "2a", a missing one
    // to the default "1" and so to "1a".
    return sourceUrl(read(keys::CurrentSource));
}

Stacking Settings::stacking() const {
    // Topmost defaults to "False", so a missing or unreadable value leaves the strip on the
    // desktop.
    return readBoolean(keys::Topmost) ? Stacking::AboveAll : Stacking::OnDesktop;
}
