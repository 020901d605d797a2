// A server's Retry-After value, as a header line: whatever it says, the wait
// taken is between none and a day, and a value of digits alone is read as
// seconds.
#include <QByteArray>

#include "fuzz/FuzzCheck.h"
#include "net/RetryAfter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzzcheck::bytes(data, size);
    const QByteArray line = QByteArray("Retry-After: ") + QByteArray(input.data(), qsizetype(size));
    const std::optional<QByteArrayView> value = retryafter::headerValue(line);
    fuzzcheck::require(value.has_value(), "a Retry-After line gives its value");
    constexpr long long kNow = 1766000000;  // a fixed moment in December 2025
    const std::optional<std::chrono::seconds> wait = retryafter::delayOf(*value, kNow);
    if (wait)
        fuzzcheck::require(wait->count() >= 0 && *wait <= retryafter::kLongest,
                           "a wait is between none and a day");
    const QByteArrayView trimmed = value->trimmed();
    bool digitsOnly = !trimmed.isEmpty() && trimmed.size() <= 64;
    for (const char c : trimmed)
        digitsOnly = digitsOnly && c >= '0' && c <= '9';
    if (digitsOnly)
        fuzzcheck::require(wait.has_value(), "digits alone are a number of seconds");
    return 0;
}
