// The messages between the strip and its update worker: a request goes
// through whole, and the strip takes a verdict only when it is exactly one.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"
#include "update/UpdateWorkerMessages.h"

namespace {

using updateworker::Step;
using updateworker::Verdict;

// The values hold blanks, a line break and ":5:", which would mislead a decoder that searched a
// value for separators. All five fields must come back equal.
TEST(UpdateWorkerRequest, GoesThroughWhole) {
    const updateworker::Request request{Step::Package, "http://127.0.0.1:8/Feedlark/1.0.2.dat",
                                        "/home/a b/\nodd/updates/Feedlark",
                                        "-----BEGIN CERTIFICATE-----\n:5:\n", "Publisher: Ltd"};
    EXPECT_EQ(updateworker::decodeRequest(updateworker::encode(request)), request);
    const QByteArray bytes = updateworker::encode(request);
    // One byte fewer or one byte more makes the whole request invalid; the decoder must not return
    // the fields it could still read.
    EXPECT_EQ(updateworker::decodeRequest(bytes.chopped(1)), std::nullopt);
    EXPECT_EQ(updateworker::decodeRequest(bytes + "x"), std::nullopt);
}

// Covers the four answers a worker can give: a version, no version, accepted and refused. The step
// is passed to both calls, since it decides which member of Verdict is written and read.
TEST(UpdateWorkerVerdict, WrittenVerdictsReadBack) {
    for (const Verdict& verdict : {Verdict{QStringLiteral("1.0.2"), false}, Verdict{}})
        EXPECT_EQ(updateworker::decodeVerdict(Step::Version,
                                              updateworker::encode(Step::Version, verdict)),
                  verdict);
    // For the package step only the flag carries the answer; publishedVersion stays empty either
    // way.
    for (const bool accepted : {true, false}) {
        const Verdict verdict{std::nullopt, accepted};
        EXPECT_EQ(updateworker::decodeVerdict(Step::Package,
                                              updateworker::encode(Step::Package, verdict)),
                  verdict);
    }
}

// An expected std::nullopt means the bytes are no verdict at all. That differs from Verdict{},
// which is a valid answer: no version found, or package refused.
struct VerdictCase {
    const char* name;
    Step step;
    QByteArray bytes;
    std::optional<Verdict> expected;
};

// GoogleTest finds this by argument-dependent lookup and names the case in a failure message;
// without it the struct would be printed as raw bytes.
void PrintTo(const VerdictCase& c, std::ostream* out) {
    *out << c.name;
}

class VerdictReading : public ::testing::TestWithParam<VerdictCase> {};

// The step comes from the case and not from the bytes, so a well-formed verdict of the other step
// must also be turned down.
TEST_P(VerdictReading, TakesOnlyAWholeVerdictOfTheStep) {
    const VerdictCase& c = GetParam();
    EXPECT_EQ(updateworker::decodeVerdict(c.step, c.bytes), c.expected);
}

// A QByteArray, because the cases join it to literals with +, which two plain literals do not
// allow.
const QByteArray kHeading = "feedlark-update-verdict 1\n";

// A field is its length in bytes, a colon, the bytes and a line break: "accepted" has 8 bytes, so
// "9:accepted" swallows the line break and leaves none to close the field. Twenty nines exceed 64
// bits, which tests overflow in reading a length. The lengths of "6:../bin", "6:1.0.2 " and
// "7:1.0?x=1" are right, so those cases fail on the text alone. The names become parts of test
// names and must stay unique, with only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerdictReading,
    ::testing::Values(
        VerdictCase{"version", Step::Version, kHeading + "7:version\n5:1.0.2\n",
                    Verdict{QStringLiteral("1.0.2"), false}},
        VerdictCase{"no_version", Step::Version, kHeading + "7:version\n0:\n", Verdict{}},
        VerdictCase{"accepted", Step::Package, kHeading + "7:package\n8:accepted\n",
                    Verdict{std::nullopt, true}},
        VerdictCase{"refused", Step::Package, kHeading + "7:package\n7:refused\n", Verdict{}},
        // Whatever else a worker may write is no verdict.
        VerdictCase{"empty", Step::Package, "", std::nullopt},
        VerdictCase{"other_step", Step::Package, kHeading + "7:version\n5:1.0.2\n", std::nullopt},
        VerdictCase{"other_outcome", Step::Package, kHeading + "7:package\n3:yes\n", std::nullopt},
        VerdictCase{"other_version_of_format", Step::Package,
                    "feedlark-update-verdict 2\n7:package\n8:accepted\n", std::nullopt},
        VerdictCase{"cut_short", Step::Package, kHeading + "7:package\n8:accepted", std::nullopt},
        VerdictCase{"more_after", Step::Package, kHeading + "7:package\n8:accepted\n\n",
                    std::nullopt},
        VerdictCase{"third_field", Step::Package, kHeading + "7:package\n8:accepted\n0:\n",
                    std::nullopt},
        VerdictCase{"length_too_long", Step::Package, kHeading + "7:package\n9:accepted\n",
                    std::nullopt},
        VerdictCase{"leading_zero", Step::Package, kHeading + "07:package\n8:accepted\n",
                    std::nullopt},
        VerdictCase{"huge_length", Step::Package,
                    kHeading + "7:package\n99999999999999999999:accepted\n", std::nullopt},
        VerdictCase{"signed_length", Step::Package, kHeading + "+7:package\n8:accepted\n",
                    std::nullopt},
        // The version goes into the package's address: only a version text,
        // exactly as the version file's rule takes it.
        VerdictCase{"not_a_version", Step::Version, kHeading + "7:version\n6:../bin\n",
                    std::nullopt},
        VerdictCase{"version_with_blank", Step::Version, kHeading + "7:version\n6:1.0.2 \n",
                    std::nullopt},
        VerdictCase{"version_with_query", Step::Version, kHeading + "7:version\n7:1.0?x=1\n",
                    std::nullopt},
        VerdictCase{"too_long", Step::Version,
                    kHeading + "7:version\n2000:" + QByteArray(2000, '1') + "\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
