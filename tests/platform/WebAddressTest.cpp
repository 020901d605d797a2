// Which texts are web addresses, and which the downloads take: every rule
// reads the scheme with the same parser.
#include <gtest/gtest.h>

#include "platform/WebAddress.h"
#include "tests/support/QtPrinting.h"

namespace {

struct AddressCase {
    const char* address;
    bool startsAsWeb;       // "http://" or "https://" in any letter case
    bool startsAsTransfer;  // those, or "ftp://"
    bool isWebAddress;      // a complete http or https URL with a host
};

TEST(WebAddress, Rules) {
    const AddressCase cases[] = {
        {"http://example.com/feed.xml", true, true, true},
        {"https://example.com/", true, true, true},
        {"HtTpS://Example.COM/a?b=1", true, true, true},
        {"HTTP://example.com", true, true, true},
        {"ftp://example.com/feed.xml", false, true, false},
        {"FTP://example.com/", false, true, false},
        {"ftps://example.com/", false, false, false},
        {"httpx://example.com/", false, false, false},
        {"file:///etc/passwd", false, false, false},
        {"javascript:alert(1)", false, false, false},
        {"mailto:someone@example.com", false, false, false},
        {"http:/example.com", false, false, false},  // no "//": no host
        {"http:example.com", false, false, false},
        {"http://", true, true, false},  // written as one, but with no host
        {"http:///path", true, true, false},
        {"http://exa mple.com/", true, true, false},    // invalid in strict parsing
        {" http://example.com/", false, false, false},  // as it stands; webUrl() trims
        {"/var/www/feed.xml", false, false, false},
        {"C:/feeds/feed.xml", false, false, false},
        {"example.com/feed.xml", false, false, false},
        {"1http://example.com/", false, false, false},
        {"", false, false, false},
    };
    for (const AddressCase& c : cases) {
        const QString address = QString::fromUtf8(c.address);
        EXPECT_EQ(webaddress::startsAsWebAddress(address), c.startsAsWeb) << c.address;
        EXPECT_EQ(webaddress::startsAsTransferAddress(address), c.startsAsTransfer) << c.address;
        EXPECT_EQ(webaddress::isWebAddress(address), c.isWebAddress) << c.address;
    }
}

TEST(WebAddress, SchemeNameAndAuthority) {
    using webaddress::Scheme;
    const struct {
        const char* address;
        Scheme scheme;
        bool hasAuthority;
    } cases[] = {
        {"http://a/", Scheme::Http, true},      {"HTTPS://a/", Scheme::Https, true},
        {"ftp:x", Scheme::Ftp, false},          {"gopher://a/", Scheme::Other, true},
        {"svn+ssh://a/", Scheme::Other, true},  {"no scheme here", Scheme::None, false},
        {"://a/", Scheme::None, false},         {"http", Scheme::None, false},
        {"a-b.c+d:rest", Scheme::Other, false},
    };
    for (const auto& c : cases) {
        const webaddress::SchemePart part = webaddress::schemeOf(QString::fromUtf8(c.address));
        EXPECT_EQ(part.scheme, c.scheme) << c.address;
        EXPECT_EQ(part.hasAuthority, c.hasAuthority) << c.address;
    }
}

// The browser gets only what isWebAddress accepts, once trimmed.
TEST(WebAddress, WebUrlTrims) {
    EXPECT_EQ(webaddress::webUrl(" https://example.com/a \n"), QUrl("https://example.com/a"));
    EXPECT_FALSE(webaddress::webUrl(" file:///etc/passwd ").isValid());
}

}  // namespace
