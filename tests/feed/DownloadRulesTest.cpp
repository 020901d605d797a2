/*
 * Runs the download rules over tables of inputs and expected answers, with no network involved.
 * The rules follow a transfer in order: the scheme of the address, the length a header line
 * announces, the 32-bit answer to a size question, whether the body is complete, and the words for
 * a failure. A TransferEnd carries the facts that the last two judge, and an announced length of
 * -1 in it means that none is known. The loops use EXPECT, so a wrong row is printed and the rest
 * still run.
 */
#include <gtest/gtest.h>

#include <limits>

#include <curl/curl.h>

#include "net/DownloadRules.h"
#include "tests/support/QtPrinting.h"

using download::Scheme;

// The prefix has to match as a whole, "://" included: ftps is not taken for ftp, one slash is too
// few, and a leading blank gives None because nothing is trimmed. https counts as Http, so both
// follow the same rules for status codes.
TEST(DownloadRules, SchemeIsJudgedInAnyLetterCase) {
    const struct {
        const char* url;
        Scheme scheme;
    } cases[] = {
        {"http://example.com/feed.xml", Scheme::Http},
        {"HTTP://example.com/feed.xml", Scheme::Http},
        {"https://example.com/feed.xml", Scheme::Http},
        {"HtTpS://example.com/feed.xml", Scheme::Http},
        {"ftp://example.com/feed.xml", Scheme::Ftp},
        {"FTP://example.com/feed.xml", Scheme::Ftp},
        {"", Scheme::None},
        {"http:/example.com", Scheme::None},
        {"file:///etc/passwd", Scheme::None},
        {"ftps://example.com/feed.xml", Scheme::None},
        {"gopher://example.com/", Scheme::None},
        {" http://example.com/", Scheme::None},
        {"example.com/feed.xml", Scheme::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(download::schemeOf(QString::fromUtf8(c.url)), c.scheme) << c.url;
}

// Three outcomes stay apart: another header gives nullopt, a Content-Length without a plain number
// gives -1, and a number gives its value. So "12abc" is -1 rather than 12, and "X-Content-Length"
// is nullopt because the name must start the line.
TEST(DownloadRules, ContentLengthHeaderLines) {
    // More digits than 64 bits can hold end at this largest value, so a huge length is not
    // confused with an unknown one.
    constexpr qint64 kTooLong = std::numeric_limits<qint64>::max();
    const struct {
        const char* line;
        std::optional<qint64> length;
    } cases[] = {
        {"Content-Length: 700\r\n", 700},
        {"content-length:0\r\n", 0},
        {"CONTENT-LENGTH: \t 2147483648 \r\n", 2147483648},
        {"Content-Length: 99999999999999999999999\r\n", kTooLong},
        {"Content-Length: \r\n", -1},
        {"Content-Length: 12abc\r\n", -1},
        {"Content-Length: -5\r\n", -1},
        {"Content-Length: 1.5\r\n", -1},
        {"Content-Type: text/xml\r\n", std::nullopt},
        {"X-Content-Length: 5\r\n", std::nullopt},
        {"HTTP/1.1 200 OK\r\n", std::nullopt},
        {"\r\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(download::contentLengthHeader(c.line), c.length) << c.line;
}

// Zero answers for unknown, empty and too large alike: 2147483647 passes unchanged, while one byte
// more gives 0 instead of wrapping to a negative number.
TEST(DownloadRules, ProbeResultFitsSigned32Bits) {
    const struct {
        qint64 announced;
        qint32 result;
    } cases[] = {
        {-1, 0}, {0, 0}, {700, 700}, {2147483647, 2147483647}, {2147483648, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(download::probeResult(c.announced), c.result) << c.announced;
}

TEST(DownloadRules, OnlyACompleteBodyReplacesTheFile) {
    const struct {
        const char* name;
        // Values in order: whether the transfer ran to its end, scheme, status code, bytes
        // received, bytes announced. Receiving 800 of 700 bytes passes, 600 of 700 does not.
        download::TransferEnd end;
        bool complete;
    } cases[] = {
        {"http 200, as announced", {true, Scheme::Http, 200, 700, 700}, true},
        {"http 200, nothing announced", {true, Scheme::Http, 200, 700, -1}, true},
        {"http 204, empty", {true, Scheme::Http, 204, 0, 0}, true},
        {"http 200, more than announced", {true, Scheme::Http, 200, 800, 700}, true},
        {"http 200, fewer than announced", {true, Scheme::Http, 200, 600, 700}, false},
        {"http 200, transfer broke off", {false, Scheme::Http, 200, 700, 700}, false},
        {"http 404", {true, Scheme::Http, 404, 30, 30}, false},
        {"http 500", {true, Scheme::Http, 500, 30, -1}, false},
        {"http 302 left over", {true, Scheme::Http, 302, 0, -1}, false},
        {"http no answer", {true, Scheme::Http, 0, 0, -1}, false},
        {"http 2^31 bytes", {true, Scheme::Http, 200, 2147483648, -1}, false},
        {"http 2^31 - 1 bytes", {true, Scheme::Http, 200, 2147483647, -1}, true},
        {"ftp finished", {true, Scheme::Ftp, 226, 700, -1}, true},
        {"ftp broke off", {false, Scheme::Ftp, 426, 300, -1}, false},
        {"no scheme", {true, Scheme::None, 200, 700, -1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(download::isComplete(c.end), c.complete) << c.name;
}

TEST(DownloadRules, AFailureIsNamedInAFewWords) {
    const struct {
        // Neither this code nor the status is enough alone: a 503 arrives with CURLE_OK, while a
        // timeout is named as such although the status was 200. A write error with 2147483648
        // bytes received reads as "too large".
        int curlResult;
        download::TransferEnd end;
        const char* reason;
    } cases[] = {
        {CURLE_COULDNT_CONNECT, {false, Scheme::Http, 0, 0, -1}, "offline"},
        {CURLE_COULDNT_RESOLVE_HOST, {false, Scheme::Ftp, 0, 0, -1}, "offline"},
        {CURLE_OPERATION_TIMEDOUT, {false, Scheme::Http, 200, 10, -1}, "timed out"},
        {CURLE_PEER_FAILED_VERIFICATION, {false, Scheme::Http, 0, 0, -1}, "certificate refused"},
        {CURLE_TOO_MANY_REDIRECTS, {false, Scheme::Http, 302, 0, -1}, "too many redirects"},
        {CURLE_REMOTE_FILE_NOT_FOUND, {false, Scheme::Ftp, 550, 0, -1}, "not found"},
        {CURLE_RECV_ERROR, {false, Scheme::Http, 200, 10, -1}, "network error"},
        {CURLE_OK, {true, Scheme::Http, 404, 30, 30}, "not found"},
        {CURLE_OK, {true, Scheme::Http, 410, 30, 30}, "not found"},
        {CURLE_OK, {true, Scheme::Http, 503, 30, 30}, "HTTP 503"},
        {CURLE_OK, {true, Scheme::Http, 200, 600, 700}, "incomplete"},
        {CURLE_WRITE_ERROR, {false, Scheme::Http, 200, 2147483648, -1}, "too large"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(download::failureReason(c.curlResult, c.end), QString::fromLatin1(c.reason))
            << c.reason << " " << c.curlResult;
}
