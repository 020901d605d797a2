// The settings file: reading any text, and writing a key into it. The input is
// the file's bytes, then section, key and value, each after a NUL (without
// three NULs, all of it is the file and section, key and value are fixed).
#include <array>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "platform/ProfileText.h"

namespace {

struct Input {
    std::string_view content;
    std::string_view section = "Load", key = "feed", value = "2";
};

Input split(std::string_view input) {
    Input result{input};
    std::array<std::size_t, 3> nuls{};
    std::size_t end = input.size();
    for (std::size_t i = 0; i < nuls.size(); ++i) {
        if (end == 0 || (nuls[i] = input.rfind('\0', end - 1)) == std::string_view::npos)
            return result;
        end = nuls[i];
    }
    result.content = input.substr(0, nuls[2]);
    result.section = input.substr(nuls[2] + 1, nuls[1] - nuls[2] - 1);
    result.key = input.substr(nuls[1] + 1, nuls[0] - nuls[1] - 1);
    result.value = input.substr(nuls[0] + 1);
    return result;
}

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// A read gives the stored value or the default, cut to 254 bytes but never in
// the middle of a UTF-8 sequence, and never shorter than that needs.
void checkRead(const profile::ParsedProfile& parsed, std::string_view section,
               std::string_view key) {
    const std::string value = profile::readValue(parsed, section, key, "default");
    const std::string_view expected = parsed.find(section, key).value_or("default");
    fuzzcheck::require(expected.substr(0, value.size()) == value, "a read is the stored text");
    if (value.size() < expected.size()) {
        fuzzcheck::require(value.size() <= 254 && value.size() + 3 >= 254,
                           "a long value is cut at 254 bytes, less at most a partial character");
        fuzzcheck::require(value.size() == 254 || !isContinuationByte(expected[value.size()]),
                           "a shorter cut ends before a character's first byte");
    }
}

bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v';
}

// Names the writer can store so that they read back: one line, no blanks
// around them, no "]" in a section, no "=" in a key, and no key that would
// read as a comment or a header.
bool isStorableName(std::string_view name, bool isKey) {
    for (char c : name) {
        if (isLineBreak(c) || (isKey ? c == '=' : c == ']'))
            return false;
    }
    if (!name.empty() && (isBlank(name.front()) || isBlank(name.back())))
        return false;
    return !isKey || name.empty() || (name.front() != ';' && name.front() != '[');
}

bool sameName(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// A value written through the profile writer reads back as written (as
// reading shows any value: without surrounding blanks and quotes, and at most
// 254 bytes), whatever the file held before, and every other key keeps its value.
void checkWrite(const Input& input, const profile::ParsedProfile& before) {
    if (!isStorableName(input.section, false) || !isStorableName(input.key, true))
        return;
    for (char c : input.value) {
        if (isLineBreak(c))
            return;
    }
    const std::string written =
        profile::withValue(input.content, input.section, input.key, input.value);
    const profile::ParsedProfile after(written);
    const std::string readBack = profile::readValue(after, input.section, input.key, "default");

    const profile::ParsedProfile alone(
        profile::withValue("", input.section, input.key, input.value));
    fuzzcheck::require(readBack == profile::readValue(alone, input.section, input.key, "default"),
                       "a written value reads back as it does from a file of its own");
    const std::string_view value = input.value;
    const bool plain = value.size() <= 254 &&
                       (value.empty() || (!isBlank(value.front()) && !isBlank(value.back()) &&
                                          value.front() != '"' && value.front() != '\''));
    if (plain)
        fuzzcheck::require(readBack == value, "a plain value reads back exactly as written");

    static constexpr std::array<std::array<std::string_view, 2>, 4> kOthers{
        {{"Load", "feed"}, {"Load", "version"}, {"Settings", "speed"}, {"Feed", "1a"}}};
    for (const auto& [section, key] : kOthers) {
        if (sameName(section, input.section) && sameName(key, input.key))
            continue;
        fuzzcheck::require(profile::readValue(before, section, key, "default") ==
                               profile::readValue(after, section, key, "default"),
                           "a write leaves every other key as it was");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input input = split(fuzzcheck::bytes(data, size));
    const profile::ParsedProfile parsed{std::string(input.content)};
    checkRead(parsed, input.section, input.key);
    checkRead(parsed, "Settings", "speed");
    checkWrite(input, parsed);
    return 0;
}
