#include "update/PackageSignature.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <limits>
#include <memory>

namespace packagesignature {
namespace {

template <auto Free>
struct Deleter {
    template <typename T>
    void operator()(T* object) const {
        Free(object);
    }
};
// BIO_free_all: a filter BIO owns the chain below it.
using Bio = std::unique_ptr<BIO, Deleter<BIO_free_all>>;
using Cms = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo_free>>;
using Store = std::unique_ptr<X509_STORE, Deleter<X509_STORE_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509_free>>;
// The signers' stack belongs to the caller, the certificates in it to the CMS structure.
void freeSignerStack(STACK_OF(X509) * stack) {
    sk_X509_free(stack);
}
using Signers = std::unique_ptr<STACK_OF(X509), Deleter<freeSignerStack>>;

// OpenSSL keeps its errors per thread; leave none behind for other code.
struct ClearErrorsOnReturn {
    ~ClearErrorsOnReturn() { ERR_clear_error(); }
};

Bio memoryBio(QByteArrayView bytes) {
    if (bytes.size() > std::numeric_limits<int>::max())
        return nullptr;
    return Bio(BIO_new_mem_buf(bytes.data(), int(bytes.size())));
}

// The payload for CMS_verify, behind a filter that passes it through as it is.
// Handed a memory BIO directly, CMS_verify (OpenSSL 3.0) reads it through a
// second memory BIO of its own, which it loses when it then fails to set up
// the digests (a signature naming an unknown digest algorithm): 272 bytes per
// check. Any other kind of BIO it uses as it is, and frees nothing of ours.
Bio payloadReader(QByteArrayView payload) {
    Bio memory = memoryBio(payload);
    Bio filter(BIO_new(BIO_f_null()));
    if (!memory || !filter)
        return nullptr;
    BIO_push(filter.get(), memory.release());
    return filter;
}

// Only the certificates given here are trusted; the system's are not consulted.
Store trustedStore(QByteArrayView trustedPem) {
    Store store(X509_STORE_new());
    const Bio pem = memoryBio(trustedPem);
    if (!store || !pem)
        return nullptr;
    int count = 0;
    while (Certificate certificate{PEM_read_bio_X509(pem.get(), nullptr, nullptr, nullptr)}) {
        if (X509_STORE_add_cert(store.get(), certificate.get()) != 1)
            return nullptr;
        ++count;
    }
    if (count == 0)
        return nullptr;
    // The configured certificate is the anchor, even when it is an intermediate one.
    X509_STORE_set_flags(store.get(), X509_V_FLAG_PARTIAL_CHAIN);
    // Code-signing certificates carry no e-mail purpose; the purpose is checked below.
    X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);
    return store;
}

bool isForCodeSigning(X509* certificate) {
    const uint32_t usage = X509_get_extended_key_usage(certificate);
    return usage != UINT32_MAX && (usage & XKU_CODE_SIGN) != 0;
}

bool namesPublisher(X509* certificate, const QString& publisherName) {
    const X509_NAME* subject = X509_get_subject_name(certificate);
    const int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (index < 0 || X509_NAME_get_index_by_NID(subject, NID_commonName, index) >= 0)
        return false;
    const ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index));
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, value);
    if (length < 0)
        return false;
    const QString commonName = QString::fromUtf8(reinterpret_cast<const char*>(utf8), length);
    OPENSSL_free(utf8);
    return commonName == publisherName;
}

}  // namespace

std::optional<SignedParts> split(QByteArrayView package) {
    if (package.size() < kTrailerSize || !package.endsWith(kTrailerMagic))
        return std::nullopt;
    const QByteArrayView length = package.sliced(package.size() - kTrailerSize, 4);
    const qint64 signatureSize = (qint64(quint8(length[0])) << 24) |
                                 (qint64(quint8(length[1])) << 16) |
                                 (qint64(quint8(length[2])) << 8) | qint64(quint8(length[3]));
    const qint64 payloadSize = package.size() - kTrailerSize - signatureSize;
    if (signatureSize == 0 || payloadSize <= 0)
        return std::nullopt;
    return SignedParts{package.first(payloadSize), package.sliced(payloadSize, signatureSize)};
}

std::optional<QByteArray> verifiedPayload(QByteArrayView package, QByteArrayView trustedPem,
                                          const QString& publisherName) {
    const ClearErrorsOnReturn clearErrors;
    const std::optional<SignedParts> parts = split(package);
    if (!parts || publisherName.isEmpty())
        return std::nullopt;

    const Store store = trustedStore(trustedPem);
    const Bio signatureBio = memoryBio(parts->signature);
    if (!store || !signatureBio)
        return std::nullopt;
    const Cms cms(d2i_CMS_bio(signatureBio.get(), nullptr));
    if (!cms || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed ||
        CMS_is_detached(cms.get()) != 1)
        return std::nullopt;

    const Bio payloadBio = payloadReader(parts->payload);
    if (!payloadBio ||
        CMS_verify(cms.get(), nullptr, store.get(), payloadBio.get(), nullptr, CMS_BINARY) != 1)
        return std::nullopt;

    // Every signer must be the publisher; a package signed by anyone else as
    // well is not the publisher's alone.
    const Signers signers(CMS_get0_signers(cms.get()));
    if (!signers || sk_X509_num(signers.get()) == 0)
        return std::nullopt;
    for (int i = 0; i < sk_X509_num(signers.get()); ++i) {
        X509* signer = sk_X509_value(signers.get(), i);
        if (!isForCodeSigning(signer) || !namesPublisher(signer, publisherName))
            return std::nullopt;
    }
    return parts->payload.toByteArray();
}

}  // namespace packagesignature
