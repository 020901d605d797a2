/*
 * Parses two written forms of a date, the RFC 822 style and the ISO 8601 style, into milliseconds
 * since 1970 in UTC. utcMilliseconds picks the form and hands a Cursor to rfc822 or iso8601, which
 * read the fields from left to right, so each read starts where the last one stopped. Failed reads
 * stay as empty values that are tested together before use. zoneOffset has to use up the rest of
 * the text, and millisecondsOf checks the ranges before it does the arithmetic.
 */
#include "feed/UsualDateForms.h"

#include <algorithm>
#include <utility>

namespace usualdateforms {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Reads a text from left to right. Past the end it sees '\0', which no read
// takes.
class Cursor {
public:
    explicit Cursor(QByteArrayView text) : m_at(text.data()), m_end(text.data() + text.size()) {}

    bool atEnd() const { return m_at == m_end; }
    char peek() const { return m_at < m_end ? *m_at : '\0'; }
    // Moves on only after a match, so callers can try one character after another. Must not be
    // asked for '\0', which peek also gives at the end.
    bool take(char c) {
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }
    void skipBlanks() {
        while (take(' ')) {
        }
    }
    // At least `fewest` and at most `most` digits.
    std::optional<int> number(int fewest, int most) {
        // Digits read before a failure stay consumed, so callers give up on an empty result. They
        // ask for four digits at most, which keeps the value far from overflow.
        int value = 0, count = 0;
        for (; count < most && isDigit(peek()); ++count, ++m_at)
            value = value * 10 + (*m_at - '0');
        return count >= fewest ? std::optional<int>(value) : std::nullopt;
    }
    std::optional<int> number(int digits) { return number(digits, digits); }
    QByteArrayView digits() {
        const char* start = m_at;
        while (isDigit(peek()))
            ++m_at;
        return QByteArrayView(start, m_at - start);
    }
    QByteArrayView letters() {
        const char* start = m_at;
        while (isLetter(peek()))
            ++m_at;
        return QByteArrayView(start, m_at - start);
    }

private:
    const char* m_at;
    const char* m_end;
};

// Up to three ASCII letters in lower case, as one number.
char32_t keyOf(QByteArrayView letters) {
    char32_t key = 0;
    // Setting bit 0x20 lowers an ASCII letter: "GMT" and "gmt" both give 0x676D74.
    for (const char c : letters)
        key = key << 8 | char32_t(c | 0x20);
    // The key has room for four letters, so a longer name would keep only its end; it gets 0
    // instead, which no table entry has.
    return letters.size() <= 3 ? key : 0;
}

// Builds the table keys at compile time. It does not fold case, so the literals must be in lower
// case.
constexpr char32_t keyOf(const char* letters) {
    char32_t key = 0;
    for (; *letters; ++letters)
        key = key << 8 | char32_t(*letters);
    return key;
}

int monthOf(QByteArrayView name) {
    static constexpr char32_t kMonths[] = {keyOf("jan"), keyOf("feb"), keyOf("mar"), keyOf("apr"),
                                           keyOf("may"), keyOf("jun"), keyOf("jul"), keyOf("aug"),
                                           keyOf("sep"), keyOf("oct"), keyOf("nov"), keyOf("dec")};
    // Only three-letter names count: "March" gets key 0, matches nothing and gives month 0, which
    // rfc822 refuses.
    const char32_t key = name.size() == 3 ? keyOf(name) : 0;
    for (int month = 0; month < 12; ++month)
        if (key == kMonths[month])
            return month + 1;
    return 0;
}

// "+hhmm", "+hh:mm" or "-..." as seconds east of UTC.
std::optional<int> numericOffset(Cursor& cursor) {
    const int sign = cursor.take('+') ? 1 : cursor.take('-') ? -1 : 0;
    if (!sign)
        return std::nullopt;
    const std::optional<int> hours = cursor.number(2);
    // The colon is optional: "+0530" and "+05:30" both give 5 * 3600 + 30 * 60 = 19800.
    cursor.take(':');
    const std::optional<int> minutes = cursor.number(2);
    if (!hours || !minutes || *hours > 23 || *minutes > 59)
        return std::nullopt;
    return sign * (*hours * 3600 + *minutes * 60);
}

// The zone at the end of the text, as seconds east of UTC.
std::optional<int> zoneOffset(Cursor& cursor, bool named) {
    // A date that ends without a zone is read as UTC.
    if (cursor.atEnd())
        return 0;
    if (const char c = cursor.peek(); c == '+' || c == '-') {
        const std::optional<int> offset = numericOffset(cursor);
        // Text left over after the offset makes the whole date fail.
        return cursor.atEnd() ? offset : std::nullopt;
    }
    const char32_t zone = keyOf(cursor.letters());
    if (!cursor.atEnd())
        return std::nullopt;
    if (zone == keyOf("z"))
        return 0;
    // iso8601 passes false here and so takes no zone name but "Z".
    if (!named)
        return std::nullopt;
    // The zone names of RFC 822, which most feeds that name a zone use.
    static constexpr std::pair<char32_t, int> kZones[] = {
        {keyOf("gmt"), 0},  {keyOf("ut"), 0},   {keyOf("utc"), 0},  {keyOf("est"), -5},
        {keyOf("edt"), -4}, {keyOf("cst"), -6}, {keyOf("cdt"), -5}, {keyOf("mst"), -7},
        {keyOf("mdt"), -6}, {keyOf("pst"), -8}, {keyOf("pdt"), -7}};
    for (const auto& [name, hours] : kZones)
        if (zone == name)
            return hours * 3600;
    return std::nullopt;
}

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar, by the
// usual era arithmetic (H. Hinnant's days_from_civil): QDate gives the same
// at several times the cost, and a feed has a date per item.
long long daysSince1970(int year, int month, int day) {
    // The year is counted from March, which puts the leap day at its very end, where it shifts no
    // other day.
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    // March counts as month 0: 1 March gives day 0, and 1 January gives (153 * 10 + 2) / 5 = 306.
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era is 400 years or 146097 days, and 719468 moves day 0 from 0000-03-01 to 1970-01-01.
    // That date has era 4, yearOfEra 369 and dayOfEra 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097LL + dayOfEra - 719468;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::optional<long long> millisecondsOf(int year, int month, int day, int hour, int minute,
                                        int second, int milliseconds, int offset) {
    // The month has to be tested before daysInMonth, which uses it as an index. Hours, minutes and
    // seconds are read from bare digits and cannot be negative.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;
    // Subtracts the offset because clocks east of UTC are ahead: 12:00 at +0200 is 10:00 UTC.
    const long long seconds =
        daysSince1970(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
    return seconds * 1000 + milliseconds;
}

std::optional<long long> rfc822(Cursor cursor) {
    // The weekday may be missing and is not compared with the date, but letters at the start need
    // a comma after them.
    if (!cursor.letters().isEmpty()) {
        if (!cursor.take(','))
            return std::nullopt;
        cursor.skipBlanks();
    }
    const std::optional<int> day = cursor.number(1, 2);
    cursor.skipBlanks();
    const int month = monthOf(cursor.letters());
    cursor.skipBlanks();
    const std::optional<int> year = cursor.number(4);
    // The blank demanded here also refuses a year of five digits, of which number has read only
    // four.
    if (!day || !month || !year || !cursor.take(' '))
        return std::nullopt;
    cursor.skipBlanks();
    const std::optional<int> hour = cursor.number(1, 2);
    const std::optional<int> minute = cursor.take(':') ? cursor.number(2) : std::nullopt;
    // Seconds may be left out and count as 0, but a colon without two digits after it is a
    // failure.
    const std::optional<int> second = cursor.take(':') ? cursor.number(2) : 0;
    cursor.skipBlanks();
    const std::optional<int> offset = zoneOffset(cursor, true);
    if (!hour || !minute || !second || !offset)
        return std::nullopt;
    return millisecondsOf(*year, month, *day, *hour, *minute, *second, 0, *offset);
}

std::optional<long long> iso8601(Cursor cursor) {
    const std::optional<int> year = cursor.number(4);
    const std::optional<int> month = cursor.take('-') ? cursor.number(2) : std::nullopt;
    const std::optional<int> day = cursor.take('-') ? cursor.number(2) : std::nullopt;
    if (!year || !month || !day || !(cursor.take('T') || cursor.take('t') || cursor.take(' ')))
        return std::nullopt;
    const std::optional<int> hour = cursor.number(2);
    const std::optional<int> minute = cursor.take(':') ? cursor.number(2) : std::nullopt;
    const std::optional<int> second = cursor.take(':') ? cursor.number(2) : 0;
    // A fraction of a second counts to the millisecond.
    int milliseconds = 0;
    if (second && (cursor.take('.') || cursor.take(','))) {
        const QByteArrayView fraction = cursor.digits();
        if (fraction.isEmpty())
            return std::nullopt;
        // Pads a short fraction with zeros and cuts a long one without rounding: ".5" gives 500
        // and ".123456" gives 123.
        for (qsizetype i = 0; i < 3; ++i)
            milliseconds = milliseconds * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    }
    const std::optional<int> offset = zoneOffset(cursor, false);
    if (!hour || !minute || !second || !offset)
        return std::nullopt;
    return millisecondsOf(*year, *month, *day, *hour, *minute, *second, milliseconds, *offset);
}

}  // namespace

std::optional<long long> utcMilliseconds(QByteArrayView text) {
    const Cursor cursor(text);
    // An ISO date has its first "-" at index 4, as in "2024-05-01". The size is tested first to
    // keep that index in range, and other texts, short ones included, go to rfc822, which returns
    // nothing for what it cannot read.
    return text.size() > 4 && text[4] == '-' ? iso8601(cursor) : rfc822(cursor);
}

}  // namespace usualdateforms
