// What the update check of a start does, from what it found out.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"
#include "update/UpdateDecision.h"

namespace {

using versioncheck::UpdateKind;

// Ends with a slash, because the address of the package is this text, the version and ".dat"
// simply joined.
const QString kFolder = QStringLiteral("https://updates.example/Feedlark/");

// One row: the three facts the decision rests on, then the plan expected from them. Rows with kind
// None leave out the last two fields, which are not looked at then.
struct DecisionCase {
    const char* name;
    bool network;
    const char* installed;
    std::optional<QString> published;
    UpdateKind kind;  // None: no plan
    const char* packageFile = "";
    const char* programToStart = "";
};

void PrintTo(const DecisionCase& c, std::ostream* out) {
    *out << c.name;
}

class UpdateDecision : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(UpdateDecision, PlansTheUpdateThePublishedVersionAsksFor) {
    const DecisionCase& c = GetParam();
    const auto plan =
        updatedecision::decide({c.network, QString::fromLatin1(c.installed), c.published}, kFolder);
    // There is no plan to look into, so the row ends here.
    if (c.kind == UpdateKind::None) {
        EXPECT_FALSE(plan.has_value());
        return;
    }
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->kind, c.kind);
    // Takes the version out of the optional unchecked, so a row that expects a plan must have a
    // published version.
    EXPECT_EQ(plan->packageUrl, kFolder + *c.published + QStringLiteral(".dat"));
    EXPECT_EQ(plan->packageFile, QString::fromLatin1(c.packageFile));
    EXPECT_EQ(plan->programToStart, QString::fromLatin1(c.programToStart));
}

// A step in the third number, 1.0.1 to 1.0.2, is a program update: the package is kept under the
// program's name and iNstaller is started. A step in the first or second number is a new
// installation, where the package itself is the program to start. "2.0" shows that two numbers are
// enough. An installed version that cannot be read gives no plan, even with a newer one published.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateDecision,
    ::testing::Values(
        DecisionCase{"no_network", false, "1.0.1", QStringLiteral("1.0.2"), UpdateKind::None},
        DecisionCase{"nothing_published", true, "1.0.1", std::nullopt, UpdateKind::None},
        DecisionCase{"current", true, "1.0.1", QStringLiteral("1.0.1"), UpdateKind::None},
        DecisionCase{"older", true, "1.0.1", QStringLiteral("1.0.0"), UpdateKind::None},
        DecisionCase{"damaged_installed", true, "", QStringLiteral("1.0.2"), UpdateKind::None},
        DecisionCase{"program_update", true, "1.0.1", QStringLiteral("1.0.2"),
                     UpdateKind::ProgramUpdate, "updates/Feedlark", "iNstaller"},
        DecisionCase{"new_minor", true, "1.0.1", QStringLiteral("1.1.0"),
                     UpdateKind::NewInstallation, "updates/FeedlarkSetup", "updates/FeedlarkSetup"},
        DecisionCase{"new_major", true, "1.0.1", QStringLiteral("2.0"), UpdateKind::NewInstallation,
                     "updates/FeedlarkSetup", "updates/FeedlarkSetup"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
