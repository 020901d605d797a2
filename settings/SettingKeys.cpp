/*
 * Builds the [Feed] keys that hold each source's name and address.
 */
#include "settings/SettingKeys.h"

namespace keys {

std::string sourceNameKey(long number) {
    return std::to_string(number);
}

std::string sourceUrlKey(std::string_view number) {
    return std::string(number) + "a";
}

}  // namespace keys
