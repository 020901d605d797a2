#include <gtest/gtest.h>

#include "platform/AddressPassword.h"
#include "tests/support/QtPrinting.h"

namespace {

TEST(AddressPassword, OnlyThePasswordIsMasked) {
    const struct {
        QString address;
        QString shown;
    } cases[] = {
        {"http://user:secret@host/feed", "http://user:***@host/feed"},
        {"HTTPS://u:p@ss:w0rd@host:8080/a?b#c", "HTTPS://u:***@host:8080/a?b#c"},
        {"ftp://user:secret@host", "ftp://user:***@host"},
        {"http://user@host/feed", "http://user@host/feed"},
        {"http://user:@host/feed", "http://user:@host/feed"},
        {"http://host/a:b@c", "http://host/a:b@c"},
        {"http://host:8080/feed?x=a@b", "http://host:8080/feed?x=a@b"},
        {"see http://a:b@one/ and http://c:d@two/", "see http://a:***@one/ and http://c:***@two/"},
        {"", ""},
        {"://", "://"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(addresspassword::masked(c.address), c.shown);
        EXPECT_EQ(addresspassword::isHeldIn(c.address.toStdString()), c.address != c.shown);
    }
}

}  // namespace
