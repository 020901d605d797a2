// The signature check gives back all the memory OpenSSL takes for it, on every
// path: OpenSSL's allocations are counted from the start of this program, and
// each kind of package is checked again once the first checks have set up
// what OpenSSL keeps for the whole run.
#include <gtest/gtest.h>
#include <openssl/crypto.h>

#include <atomic>
#include <cstdlib>
#include <functional>

#include "tests/update/TestAuthority.h"
#include "update/PackageSignature.h"

namespace {

// Counts blocks, not bytes. Atomic, because OpenSSL may call its allocator from more than one
// thread.
std::atomic<long> liveAllocations{0};

// A failed allocation is not counted, since no free will follow for it.
void* countedMalloc(std::size_t size, const char*, int) {
    void* block = std::malloc(size);
    if (block)
        ++liveAllocations;
    return block;
}

// Freeing null is allowed and does nothing, so it must not lower the count.
void countedFree(void* block, const char*, int) {
    if (block)
        --liveAllocations;
    std::free(block);
}

// Null acts as an allocation and size 0 as a free, and both go through the counting functions. In
// any other case one block stays one block, moved or not. If realloc fails, the old block is still
// live, so the count is right then too.
void* countedRealloc(void* block, std::size_t size, const char* file, int line) {
    if (!block)
        return countedMalloc(size, file, line);
    if (size == 0) {
        countedFree(block, file, line);
        return nullptr;
    }
    return std::realloc(block, size);
}

const QByteArray kPayload = QByteArray("#!/bin/sh\necho new program\n") + QByteArray(300, 'x');

QByteArray signedBy(const char* signer) {
    return TestAuthority::instance().sign(kPayload, QString::fromLatin1(signer));
}

struct LeakCase {
    const char* name;
    std::function<QByteArray()> package;
};

void PrintTo(const LeakCase& c, std::ostream* out) {
    *out << c.name;
}

class SignatureCheck : public ::testing::TestWithParam<LeakCase> {};

// Whether the package is accepted does not matter here, so the result is dropped;
// PackageSignatureTest.cpp looks at that. The package and the certificate are made once, outside
// the part that is measured.
TEST_P(SignatureCheck, KeepsNoMemory) {
    const QByteArray package = GetParam().package();
    const QByteArray trusted = TestAuthority::instance().trustedPem();
    auto check = [&] {
        packagesignature::verifiedPayload(package, trusted, TestAuthority::publisherName());
    };
    // These two rounds let OpenSSL set up what it keeps until the program ends. Counted from the
    // first round, that would look like a leak.
    check();
    check();
    const long before = liveAllocations;
    // A block lost in each check shows up as a difference of 3.
    for (int i = 0; i < 3; ++i)
        check();
    EXPECT_EQ(liveAllocations - before, 0);
}

// Refusals matter as much as the accepted packages: a check that gives up early has to free what
// it had taken up to that point.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignatureCheck,
    ::testing::Values(
        LeakCase{"accepted", [] { return signedBy("publisher"); }},
        LeakCase{"through_an_intermediate", [] { return signedBy("chained"); }},
        LeakCase{"unknown_digest_algorithm",
                 [] { return TestAuthority::withUnknownDigestAlgorithm(signedBy("publisher")); }},
        LeakCase{"changed_payload",
                 [] {
                     // Changes the "r" of "program" in the payload; the signature can still be
                     // read but no longer fits the content.
                     QByteArray package = signedBy("publisher");
                     package[20] = 'X';
                     return package;
                 }},
        LeakCase{"other_publisher", [] { return signedBy("other"); }},
        LeakCase{"self_signed", [] { return signedBy("selfsigned"); }},
        LeakCase{"not_for_code_signing", [] { return signedBy("notforcode"); }},
        LeakCase{"signature_not_der",
                 [] {
                     return kPayload + QByteArray("\0\0\0\x04", 4) + "junk" +
                            packagesignature::kTrailerMagic.toByteArray();
                 }},
        LeakCase{"no_trailer", [] { return kPayload; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
    // Before anything else: OpenSSL takes its allocator only before its first allocation.
    if (CRYPTO_set_mem_functions(countedMalloc, countedRealloc, countedFree) != 1) {
        // Without the counting functions the count would stay at 0 and each row would pass without
        // having measured anything, so the run ends here as failed.
        std::fprintf(stderr, "OpenSSL allocated memory before main()\n");
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
