// Which published version asks for which update.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"
#include "update/VersionCheck.h"

namespace {

using versioncheck::UpdateKind;

struct VersionCase {
    const char* name;
    const char* installed;
    QByteArray body;  // the version file as the server sends it
    UpdateKind kind;
};

void PrintTo(const VersionCase& c, std::ostream* out) {
    *out << c.name;
}

class VersionPairs : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionPairs, GiveTheKindOfUpdate) {
    const VersionCase& c = GetParam();
    const std::optional<QString> published = versioncheck::publishedVersion(c.body);
    const UpdateKind kind =
        published ? versioncheck::updateKind(QString::fromLatin1(c.installed), *published)
                  : UpdateKind::None;
    EXPECT_EQ(kind, c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionPairs,
    ::testing::Values(
        VersionCase{"same", "1.0.1", "1.0.1", UpdateKind::None},
        VersionCase{"next_patch", "1.0.1", "1.0.2", UpdateKind::ProgramUpdate},
        VersionCase{"next_minor", "1.0.1", "1.1.0", UpdateKind::NewInstallation},
        VersionCase{"next_major", "1.0.1", "2.0", UpdateKind::NewInstallation},
        // "." sorts before "0", and the key "10" is less than "100".
        VersionCase{"ten", "1.0.1", "10.0.0", UpdateKind::NewInstallation},
        // "1.0.1" begins "1.0.10", so it is less; the keys are equal.
        VersionCase{"prefix", "1.0.1", "1.0.10", UpdateKind::ProgramUpdate},
        // Compared as text, 1.0.9 is not less than 1.0.10.
        VersionCase{"text_order_not_numbers", "1.0.9", "1.0.10", UpdateKind::None},
        VersionCase{"older", "1.0.1", "0.9.9", UpdateKind::None},
        // Major and minor are numbers: "1.10" and "11.0" once both read "110".
        VersionCase{"two_digit_minor_to_next_major", "1.10.0", "11.0.1",
                    UpdateKind::NewInstallation},
        VersionCase{"two_digit_minor_patch", "1.10.0", "1.10.1", UpdateKind::ProgramUpdate},
        VersionCase{"leading_zero_same_minor", "1.0.1", "1.00.2", UpdateKind::ProgramUpdate},
        // Newer as text but a lower minor: a new setup, never a swapped program.
        VersionCase{"text_newer_lower_minor", "1.10.0", "1.9.0", UpdateKind::NewInstallation},
        VersionCase{"shorter_published", "1.0.1", "1.0", UpdateKind::None},
        VersionCase{"four_parts", "1.0.1", "1.0.1.1", UpdateKind::ProgramUpdate},
        VersionCase{"installed_default", "1.0", "1.0.1", UpdateKind::ProgramUpdate},
        // White space around the published text is not part of it.
        VersionCase{"line_break", "1.0.1", "1.0.2\r\n", UpdateKind::ProgramUpdate},
        VersionCase{"blanks", "1.0.1", " \t1.1.0 \n", UpdateKind::NewInstallation},
        // Anything but numbers joined by dots is no version at all.
        VersionCase{"empty", "1.0.1", "", UpdateKind::None},
        VersionCase{"one_part", "1.0.1", "2", UpdateKind::None},
        VersionCase{"error_page", "1.0.1", "<html>Not found</html>", UpdateKind::None},
        VersionCase{"suffix", "1.0.1", "1.0.2-beta", UpdateKind::None},
        VersionCase{"empty_part", "1.0.1", "1..2", UpdateKind::None},
        VersionCase{"leading_dot", "1.0.1", ".1.2", UpdateKind::None},
        VersionCase{"trailing_dot", "1.0.1", "1.0.2.", UpdateKind::None},
        VersionCase{"two_lines", "1.0.1", "1.0.2\n1.0.3", UpdateKind::None},
        VersionCase{"path", "1.0.1", "1.0.2/../../x", UpdateKind::None},
        VersionCase{"query", "1.0.1", "1.0.2?x=1", UpdateKind::None},
        VersionCase{"sign", "1.0.1", "+1.1", UpdateKind::None},
        VersionCase{"nul_inside", "1.0.1", QByteArray("1.0.2\0x", 7), UpdateKind::None},
        VersionCase{"arabic_digits", "1.0.1", "\xd9\xa1.\xd9\xa2", UpdateKind::None},
        // A damaged installed version asks for nothing.
        VersionCase{"installed_garbage", "abc", "1.0.2", UpdateKind::None},
        VersionCase{"installed_empty", "", "1.0.2", UpdateKind::None}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VersionCheck, PublishedTextIsTrimmedAndKeptExactlyOtherwise) {
    EXPECT_EQ(versioncheck::publishedVersion("\r\n 1.0.02 \r\n"), QStringLiteral("1.0.02"));
    EXPECT_EQ(versioncheck::publishedVersion("1.2"), QStringLiteral("1.2"));
}

TEST(VersionCheck, MajorAndMinorCompareAsNumbers) {
    EXPECT_TRUE(versioncheck::sameMajorAndMinor(u"1.0.1", u"1.0.7"));
    EXPECT_TRUE(versioncheck::sameMajorAndMinor(u"01.2", u"1.02.9"));
    EXPECT_TRUE(
        versioncheck::sameMajorAndMinor(u"12345678901234567890.0", u"12345678901234567890.0.1"));
    EXPECT_FALSE(versioncheck::sameMajorAndMinor(u"1.10.0", u"11.0.1"));
    EXPECT_FALSE(versioncheck::sameMajorAndMinor(u"1.0", u"1.1"));
    EXPECT_FALSE(versioncheck::sameMajorAndMinor(u"2.0.1", u"1.0.1"));
}

}  // namespace
