// Item dates in the forms that real feeds write them, with their zones.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QTimeZone>

#include "feed/ItemDate.h"

namespace {

// Both members point to string literals, so the suites can hold them for the whole run. utc must
// not be null, because the test reads its first character to choose what to expect.
struct DateCase {
    const char* text;
    const char* utc;  // ISO in UTC, or "" when the text is no date
};

// The fixture holds no state; it exists so that the three suites below can feed their rows to one
// test body.
class ItemDates : public ::testing::TestWithParam<DateCase> {};

TEST_P(ItemDates, ReadInUtc) {
    const DateCase& c = GetParam();
    // The view takes its length from the terminating NUL, so the spaces and the newline in a row
    // reach read() as they stand.
    const QDateTime read = itemdate::read(QByteArrayView(c.text));
    // An empty utc marks a row that must be refused. The early return keeps such a row from the
    // checks below, which need a valid date.
    if (!*c.utc) {
        EXPECT_FALSE(read.isValid()) << read.toString(Qt::ISODate).toStdString();
        return;
    }
    ASSERT_TRUE(read.isValid());
    // The right instant held as local time or with a nonzero offset fails here, before the text is
    // compared.
    EXPECT_EQ(read.timeSpec(), Qt::UTC);
    // This format prints three digits of milliseconds even when they are zero, so the expected
    // strings end in .000Z where the text has no fraction.
    EXPECT_EQ(read.toString(Qt::ISODateWithMs), QString::fromLatin1(c.utc));
}

// A zone's offset is taken away to reach UTC: 08:00 EST is five hours behind, hence 13:00, and
// 10:00 +05:30 gives 04:30. A missing or unknown zone counts as UTC. Two-digit years land in
// either century, 94 in 1994 and 24 in 2024. Weekday and month names may be long or in other
// languages. Tests are named by row index, since the texts hold characters a test name may not, so
// a row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Rfc822, ItemDates,
    ::testing::Values(
        DateCase{"Sun, 06 Nov 1994 08:49:37 GMT", "1994-11-06T08:49:37.000Z"},
        DateCase{"  Sun, 06 Nov 1994 08:49:37 GMT\n", "1994-11-06T08:49:37.000Z"},
        DateCase{"06 Nov 1994 08:49:37 GMT", "1994-11-06T08:49:37.000Z"},   // no weekday
        DateCase{"Sun, 6 Nov 1994 08:49 GMT", "1994-11-06T08:49:00.000Z"},  // no seconds
        DateCase{"Sun, 06 Nov 94 08:49:37 GMT", "1994-11-06T08:49:37.000Z"},
        DateCase{"Tue, 02 Jan 24 08:00:00 GMT", "2024-01-02T08:00:00.000Z"},
        DateCase{"Wed, 02 Oct 2002 08:00:00 EST", "2002-10-02T13:00:00.000Z"},
        DateCase{"Wed, 02 Oct 2002 08:00:00 PDT", "2002-10-02T15:00:00.000Z"},
        DateCase{"Tue, 10 Jun 2003 04:00:00 CEST", "2003-06-10T02:00:00.000Z"},
        DateCase{"Mon, 01 Jan 2024 10:00:00 UT", "2024-01-01T10:00:00.000Z"},
        DateCase{"Mon, 01 Jan 2024 10:00:00 Z", "2024-01-01T10:00:00.000Z"},
        DateCase{"Mon, 01 Jan 2024 10:00:00 +0130", "2024-01-01T08:30:00.000Z"},
        DateCase{"Mon, 01 Jan 2024 00:30:00 +0100", "2023-12-31T23:30:00.000Z"},  // day before
        DateCase{"Sun, 31 Dec 2023 23:30:00 -0500", "2024-01-01T04:30:00.000Z"},  // year after
        DateCase{"Mon, 01 Jan 2024 10:00:00 +05:30", "2024-01-01T04:30:00.000Z"},
        DateCase{"Mon, 1 Jan 2024 10:00:00 -0500 (EST)", "2024-01-01T15:00:00.000Z"},
        DateCase{"Mon, 01 Jan 2024 10:00:00", "2024-01-01T10:00:00.000Z"},      // no zone
        DateCase{"Mon, 01 Jan 2024 10:00:00 MSK", "2024-01-01T10:00:00.000Z"},  // unknown zone
        DateCase{"Mon,01 Jan 2024 10:00:00 GMT", "2024-01-01T10:00:00.000Z"},
        DateCase{"Sunday, 06-Nov-94 08:49:37 GMT", "1994-11-06T08:49:37.000Z"},
        DateCase{"Thu, 29 Feb 2024 12:00:00 GMT", "2024-02-29T12:00:00.000Z"},
        DateCase{"Sun, 12 August 2012 10:00:00 EST", "2012-08-12T15:00:00.000Z"},
        DateCase{"Tue, 6 June 2006 10:30:00 GMT", "2006-06-06T10:30:00.000Z"},
        DateCase{"mer, 16 nov 2022 00:38:15 +0100", "2022-11-15T23:38:15.000Z"},
        DateCase{"Seg, 24 Set 2018 19:18:49 -0300", "2018-09-24T22:18:49.000Z"},
        DateCase{"Di, 01 Okt 2024 10:00:00 +0200", "2024-10-01T08:00:00.000Z"}),
    [](const auto& info) { return "rfc822_" + std::to_string(info.index); });

INSTANTIATE_TEST_SUITE_P(
    Iso8601, ItemDates,
    ::testing::Values(DateCase{"2024-01-02T03:04:05Z", "2024-01-02T03:04:05.000Z"},
                      DateCase{"2024-01-02t03:04:05z", "2024-01-02T03:04:05.000Z"},
                      DateCase{"2024-01-02 03:04:05Z", "2024-01-02T03:04:05.000Z"},
                      DateCase{"2024-01-02T03:04Z", "2024-01-02T03:04:00.000Z"},  // no seconds
                      DateCase{"2024-01-02T03:04:05.123456Z", "2024-01-02T03:04:05.123Z"},
                      DateCase{"2024-01-02T03:04:05+01:00", "2024-01-02T02:04:05.000Z"},
                      DateCase{"2016-02-01T17:54:50+01:00", "2016-02-01T16:54:50.000Z"},
                      DateCase{"2024-01-01T00:30:00.5+01:00", "2023-12-31T23:30:00.500Z"},
                      DateCase{"2024-01-02T22:00:00-05:00", "2024-01-03T03:00:00.000Z"},
                      DateCase{"2024-01-02T03:04:05+0100", "2024-01-02T02:04:05.000Z"},
                      DateCase{"2024-01-02T03:04:05", "2024-01-02T03:04:05.000Z"},  // no zone: UTC
                      DateCase{"2024-01-02", "2024-01-02T00:00:00.000Z"}),
    [](const auto& info) { return "iso_" + std::to_string(info.index); });

// Values out of range are refused, not carried over: 25:00 does not become 01:00 the next day. The
// years 1800 and 99999 are well formed but still refused. A stray word after an ISO time spoils
// it, unlike the unknown zone MSK in the first suite.
INSTANTIATE_TEST_SUITE_P(
    NoDate, ItemDates,
    ::testing::Values(DateCase{"", ""}, DateCase{"   ", ""}, DateCase{"yesterday", ""},
                      DateCase{"Mon, 32 Jan 2024 10:00:00 GMT", ""},
                      DateCase{"Mon, 01 Jan 2024 25:00:00 GMT", ""},
                      DateCase{"2024-13-02T03:04:05Z", ""}, DateCase{"2024-01-02T03:04:05 foo", ""},
                      DateCase{"10:00:00", ""}, DateCase{"Jan 2024", ""},
                      DateCase{"Mon, 01 Jan 1800 10:00:00 GMT", ""},
                      DateCase{"Mon, 01 Jan 99999 10:00:00 GMT", ""},
                      DateCase{"7+Nov1922222944", ""},  // a year of ten digits
                      DateCase{"Mon, 01 Jan 2024 10:00:00 GMT and a long tail of words that is "
                               "no date at all",
                               ""}),
    [](const auto& info) { return "none_" + std::to_string(info.index); });

}  // namespace
