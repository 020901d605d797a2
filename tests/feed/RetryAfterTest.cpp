/*
 * Checks both steps from a Retry-After header to a wait: taking the value out of a raw header
 * line, and turning it into seconds counted from a time the caller passes in, so that dates give
 * the same result on each run.
 */
#include <gtest/gtest.h>

#include "net/RetryAfter.h"

namespace {

TEST(RetryAfter, SecondsAndDatesAreAWaitOfAtMostADay) {
    // Sun, 06 Nov 1994 08:49:37 GMT
    constexpr long long kDate = 784111777;
    // An empty wait means the value is refused. Length alone is no reason to refuse: 22 digits
    // with leading zeros read as 42, and a number too big for long long is cut to 86400, as is a
    // date ten days ahead.
    const struct {
        const char* value;
        long long now;
        std::optional<long long> wait;
    } cases[] = {
        {"3600", 0, 3600},
        {" 120 ", 0, 120},
        {"0", 0, 0},
        {"0000000000000000000042", 0, 42},
        {"86401", 0, 86400},
        {"99999999999999999999999", 0, 86400},
        {"Sun, 06 Nov 1994 08:49:37 GMT", kDate - 90, 90},
        {"Sunday, 06-Nov-94 08:49:37 GMT", kDate - 90, 90},
        {"Sun Nov  6 08:49:37 1994", kDate - 90, 90},
        {"Sun, 06 Nov 1994 08:49:37 GMT", kDate + 500, 0},  // a date gone by
        {"Sun, 06 Nov 1994 08:49:37 GMT", kDate - 10 * 86400, 86400},
        {"", 0, std::nullopt},
        {"-5", 0, std::nullopt},
        {"1.5", 0, std::nullopt},
        {"soon", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::optional<std::chrono::seconds> wait = retryafter::delayOf(c.value, c.now);
        // A mismatch here ends the whole test, so the rows after it do not run.
        ASSERT_EQ(wait.has_value(), c.wait.has_value());
        if (wait) {
            EXPECT_EQ(wait->count(), *c.wait);
        }
    }
}

// The name matches in either case, and the value comes back without the space before it or the
// line ending.
TEST(RetryAfter, OnlyARetryAfterLineHasAValue) {
    EXPECT_EQ(retryafter::headerValue("Retry-After: 120\r\n"), QByteArrayView("120"));
    EXPECT_EQ(retryafter::headerValue("retry-after:3600"), QByteArrayView("3600"));
    EXPECT_FALSE(retryafter::headerValue("Retry-After-Not: 1"));
    EXPECT_FALSE(retryafter::headerValue("HTTP/1.1 429 Too Many Requests"));
}

}  // namespace
