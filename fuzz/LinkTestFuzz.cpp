// The test that decides whether a clicked headline's link goes to the browser.
#include <QString>

#include "fuzz/FuzzCheck.h"
#include "platform/WebAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString address = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (webaddress::isWebAddress(address)) {
        const QString written = address.trimmed();
        fuzzcheck::require(written.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                               written.startsWith(QLatin1String("https://"), Qt::CaseInsensitive),
                           "only an address written as http:// or https:// is opened");
    }
    return 0;
}
