/*
 * Builds a throwaway self-signed TLS certificate with OpenSSL and computes a certificate's SHA-256
 * fingerprint with Qt. makeSelfSignedCertificate creates an EC key and an X509 object, then fills
 * in the serial, validity, subject, issuer and extensions and signs them. It writes the
 * certificate and key as PEM into memory BIOs and copies them out through drain. Every OpenSSL
 * object sits in a unique_ptr with a Deleter, so each early return frees what was allocated.
 * certificateFingerprint reads the PEM back with QSslCertificate, so it accepts any PEM
 * certificate, not only ones made here.
 */
#include "self_signed.h"

#include <QCryptographicHash>
#include <QSslCertificate>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {

// Lets unique_ptr release each OpenSSL type through its own free function, named as a template
// argument.
template <typename T, void (*Free)(T *)> struct Deleter {
    void operator()(T *p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertificatePtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using ExtensionPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

// The memory BIO keeps its own buffer, so the bytes must be copied out before the BioPtr frees it;
// an empty BIO gives an empty array.
QByteArray drain(BIO *bio) {
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? QByteArray(data, static_cast<qsizetype>(size)) : QByteArray();
}

// The certificate is passed as both issuer and subject because it signs itself; the value uses
// OpenSSL's configuration-text syntax, as in the calls below.
bool addExtension(X509 *certificate, int nid, const char *value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    ExtensionPtr extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

} // namespace

PemPair makeSelfSignedCertificate(const QString &commonName) {
    KeyPtr key(EVP_EC_gen("P-256"));
    CertificatePtr certificate(X509_new());
    if (!key || !certificate)
        return {};
    X509 *x = certificate.get();
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1)
        return {};
    // BN_bin2bn reads big-endian, so serial[0] is the most significant byte.
    serial[0] &= 0x7F; // a positive serial number
    BIGNUM *number = BN_bin2bn(serial, sizeof serial, nullptr);
    const bool serialSet = number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(x));
    // Freed before ok is checked, so every path releases it; BN_free accepts a null pointer.
    BN_free(number);
    const QByteArray name = commonName.toUtf8();
    X509_NAME *subject = X509_get_subject_name(x);
    // The && chain stops at the first failing step. Order matters: the issuer is copied from the
    // subject only after CN is added, and signing comes last so it covers every field set before
    // it. Version value 2 is X.509 v3, which extensions need.
    const bool ok =
        serialSet && X509_set_version(x, 2) == 1 &&
        X509_gmtime_adj(X509_getm_notBefore(x), -24 * 3600) &&
        X509_gmtime_adj(X509_getm_notAfter(x), 365L * 24 * 3600) &&
        X509_set_pubkey(x, key.get()) == 1 &&
        X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char *>(name.constData()),
                                   static_cast<int>(name.size()), -1, 0) == 1 &&
        X509_set_issuer_name(x, subject) == 1 &&
        addExtension(x, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1") &&
        addExtension(x, NID_basic_constraints, "critical,CA:FALSE") &&
        X509_sign(x, key.get(), EVP_sha256()) > 0;
    if (!ok)
        return {};
    BioPtr certificateBio(BIO_new(BIO_s_mem()));
    BioPtr keyBio(BIO_new(BIO_s_mem()));
    // Passing a null cipher writes the private key unencrypted.
    if (!certificateBio || !keyBio || PEM_write_bio_X509(certificateBio.get(), x) != 1 ||
        PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) !=
            1)
        return {};
    return {drain(certificateBio.get()), drain(keyBio.get())};
}

QString certificateFingerprint(const QByteArray &certificatePem) {
    const auto certificates = QSslCertificate::fromData(certificatePem, QSsl::Pem);
    if (certificates.isEmpty())
        return {};
    const QByteArray digest =
        QCryptographicHash::hash(certificates.first().toDer(), QCryptographicHash::Sha256);
    // Each digest byte becomes two upper-case hex digits joined by ':', e.g. bytes 0xab 0x01 give
    // "AB:01"; 32 bytes give 95 characters.
    return QString::fromLatin1(digest.toHex(':').toUpper());
}
