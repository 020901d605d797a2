// An item's date as a feed writes it: whatever the text, it is a moment in UTC
// within the years read, or no date, and the moment read reads back the same.
#include <QByteArrayView>
#include <QString>

#include "feed/ItemDate.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QDateTime date =
        itemdate::read(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!date.isValid())
        return 0;
    fuzzcheck::require(date.timeSpec() == Qt::UTC, "a date is in UTC");
    fuzzcheck::require(date.date().year() >= 1900 && date.date().year() <= 9999,
                       "a date is within the years read");
    fuzzcheck::require(itemdate::read(date.toString(Qt::ISODateWithMs).toUtf8()) == date,
                       "a date written in ISO form reads back the same");
    return 0;
}
