/*
 * Builds a certificate authority and three server certificates in memory with OpenSSL and hands
 * them out as Qt objects. The constructor does the work in a fixed order: two fresh keys, then the
 * CA signed with its own key, then the leaves, which need the finished CA for their issuer name
 * and key identifier. Each result crosses over to Qt as PEM text. A checked step that fails throws
 * std::runtime_error out of the constructor, so no half-built object exists. Keys are made per
 * object, so one instance's leaves do not verify against the CA of another.
 */
#include "support/sync/TestSyncCertificates.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QRandomGenerator>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace {

using TestSyncKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using TestSyncX509 = std::unique_ptr<X509, decltype(&X509_free)>;

constexpr long testSyncDay = 24 * 60 * 60;

void testSyncCheck(bool ok, const char *step)
{
    if (!ok)
        throw std::runtime_error(step);
}

TestSyncKey testSyncNewKey()
{
    TestSyncKey key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    testSyncCheck(key != nullptr, "key");
    return key;
}

void testSyncAddExtension(X509 *certificate, X509V3_CTX *context, int nid, const char *value)
{
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, context, nid, value);
    testSyncCheck(extension != nullptr, "extension");
    X509_add_ext(certificate, extension, -1);
    // X509_add_ext stores a copy, so the original still belongs to this function and must be
    // freed.
    X509_EXTENSION_free(extension);
}

struct TestSyncCertificateProfile
{
    const char *commonName;
    /** Subject alternative names; none makes a CA. */
    const char *altNames = nullptr;
    // Both limits are seconds relative to the moment of issue; a start one day back keeps a small
    // clock difference from making the certificate not yet valid.
    long validFrom = -testSyncDay;
    long validUntil = 30 * testSyncDay;
};

// Without an issuer the certificate names itself as issuer, and the caller passes the subject's
// own key as `issuerKey` to make it self-signed.
TestSyncX509 testSyncIssue(const TestSyncCertificateProfile &profile, EVP_PKEY *subjectKey,
                           X509 *issuer, EVP_PKEY *issuerKey)
{
    TestSyncX509 certificate(X509_new(), &X509_free);
    testSyncCheck(certificate != nullptr, "certificate");
    X509 *x = certificate.get();
    // The field counts from zero, so 2 means X.509 version 3, which the extensions below require.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), long(QRandomGenerator::global()->bounded(1 << 30)));
    X509_gmtime_adj(X509_getm_notBefore(x), profile.validFrom);
    X509_gmtime_adj(X509_getm_notAfter(x), profile.validUntil);
    X509_set_pubkey(x, subjectKey);
    X509_NAME *name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>(profile.commonName), -1, -1, 0);
    X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : name);

    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context supplies the certificates that "hash" and "keyid:always" compute from: the
    // subject's key, and the issuer's key identifier.
    X509V3_set_ctx(&context, issuer ? issuer : x, x, nullptr, nullptr, 0);
    // The CA gets this identifier too; without it, "keyid:always" on a leaf would find nothing to
    // copy and fail.
    testSyncAddExtension(x, &context, NID_subject_key_identifier, "hash");
    if (profile.altNames) {
        testSyncAddExtension(x, &context, NID_basic_constraints, "critical,CA:FALSE");
        testSyncAddExtension(x, &context, NID_key_usage, "critical,digitalSignature");
        testSyncAddExtension(x, &context, NID_ext_key_usage, "serverAuth");
        testSyncAddExtension(x, &context, NID_subject_alt_name, profile.altNames);
        testSyncAddExtension(x, &context, NID_authority_key_identifier, "keyid:always");
    } else {
        testSyncAddExtension(x, &context, NID_basic_constraints, "critical,CA:TRUE");
        testSyncAddExtension(x, &context, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    // Signing comes last because the signature covers every field and extension set above.
    // X509_sign returns the signature's length, hence the test for more than 0 and not for 1.
    testSyncCheck(X509_sign(x, issuerKey, EVP_sha256()) > 0, "sign");
    return certificate;
}

template <typename Write>
QByteArray testSyncPem(Write write)
{
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    testSyncCheck(bio && write(bio.get()) == 1, "pem");
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // `data` points into the BIO's own memory, so the bytes are copied before `bio` frees it on
    // return.
    return QByteArray(data, qsizetype(size));
}

QSslCertificate testSyncToQt(X509 *certificate)
{
    return QSslCertificate(testSyncPem([certificate](BIO *bio) { return PEM_write_bio_X509(bio, certificate); }));
}

} // namespace

TestSyncCertificates::TestSyncCertificates()
{
    const TestSyncKey caKey = testSyncNewKey();
    const TestSyncKey leafKey = testSyncNewKey();
    const TestSyncX509 ca = testSyncIssue({"Tandor Test CA"}, caKey.get(), nullptr, caKey.get());
    const char *local = "IP:127.0.0.1,DNS:localhost";
    m_ca = testSyncToQt(ca.get());
    m_valid = testSyncToQt(
        testSyncIssue({"127.0.0.1", local}, leafKey.get(), ca.get(), caKey.get()).get());
    // Valid from 30 days ago until one day ago, with the same names as the valid leaf, so the
    // dates are the only reason to refuse it.
    m_expired = testSyncToQt(
        testSyncIssue({"127.0.0.1", local, -30 * testSyncDay, -testSyncDay}, leafKey.get(), ca.get(),
                      caKey.get())
            .get());
    m_otherHost = testSyncToQt(
        testSyncIssue({"sync.example.org", "DNS:sync.example.org"}, leafKey.get(), ca.get(), caKey.get())
            .get());
    // Written without a cipher, so Qt can load the key without a passphrase.
    m_leafKey = QSslKey(testSyncPem([&leafKey](BIO *bio) {
                            return PEM_write_bio_PrivateKey(bio, leafKey.get(), nullptr, nullptr, 0,
                                                            nullptr, nullptr);
                        }),
                        QSsl::Ec);
    // Qt turns PEM it cannot parse into a null object without raising an error, so null is what
    // has to be tested for.
    testSyncCheck(!m_ca.isNull() && !m_valid.isNull() && !m_leafKey.isNull(), "qt");
}

const QSslCertificate &TestSyncCertificates::leaf(Leaf leaf) const
{
    switch (leaf) {
    case Leaf::expired:
        return m_expired;
    case Leaf::otherHost:
        return m_otherHost;
    case Leaf::valid:
        break;
    }
    return m_valid;
}

QString TestSyncCertificates::sha256(const QSslCertificate &certificate)
{
    // The result is 64 lower-case hex digits without separators; a comparison with text in another
    // form would fail.
    return QString::fromLatin1(
        QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256).toHex());
}
