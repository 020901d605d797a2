// The conversions of stored setting texts to colours, numbers, Booleans and
// small integers.
#include <cmath>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "settings/Settings.h"

// Converts one text in four ways and compares the results with each other, so the conversions have
// to agree as well as hold alone. The number, read first, is the reference for the small integer
// and the Boolean.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzzcheck::bytes(data, size);

    const std::optional<double> number = settings::toNumber(text);
    if (number)
        fuzzcheck::require(std::isfinite(*number), "a number is finite");

    if (const std::optional<std::int32_t> colour = settings::toColour(text))
        fuzzcheck::require(settings::toColour(std::to_string(*colour)) == colour,
                           "a colour reads back from its decimal text");

    if (const std::optional<std::int16_t> small = settings::toSmallInteger(text)) {
        // A small integer must also read as a number. The bound leaves the rounding of halves
        // open: 2.5 may give 2 or 3.
        fuzzcheck::require(number && std::fabs(*number - *small) <= 0.5,
                           "a small integer is its number rounded");
        fuzzcheck::require(settings::toSmallInteger(std::to_string(*small)) == small,
                           "a small integer reads back from its decimal text");
    }

    const std::optional<bool> boolean = settings::toBoolean(text);
    // An empty Boolean equals neither true nor false, so any text that reads as a number must also
    // convert to a Boolean.
    if (number)
        fuzzcheck::require(boolean == (*number != 0), "a number is true when it is not zero");
    return 0;
}
