/*
 * Decides whether a server's certificate chain is trusted for a host, with OpenSSL verifying and
 * the pinned certificates as the only roots. accepts() looks the chain up in m_verified first and
 * calls verifies() only for a chain and host it has not yet accepted. The cache changes inside a
 * const method and has no lock, so calls on one object must not overlap.
 */
#include "engine/transport/SyncPinnedTrust.h"

#include <QtCore/QCryptographicHash>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QSslCertificate>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using SyncPinnedTrustX509 = std::unique_ptr<X509, decltype(&X509_free)>;

// The stack only borrows the chain's certificates.
struct SyncPinnedTrustStackFree
{
    void operator()(STACK_OF(X509) *stack) const { sk_X509_free(stack); }
};

SyncPinnedTrustX509 syncPinnedTrustParse(const QSslCertificate &certificate)
{
    const QByteArray der = certificate.toDer();
    // d2i_X509 moves the pointer it is given, hence a separate variable; the result is null when
    // the bytes do not parse.
    auto *bytes = reinterpret_cast<const unsigned char *>(der.constData());
    return {d2i_X509(nullptr, &bytes, long(der.size())), &X509_free};
}

} // namespace

SyncPinnedTrust::SyncPinnedTrust(const QList<QString> &anchorsSHA256)
    : m_anchors(anchorsSHA256.cbegin(), anchorsSHA256.cend())
{
}

QString SyncPinnedTrust::digest(const QSslCertificate &certificate)
{
    // toHex() writes lower-case digits, the form in which the anchors must be given to match.
    return QString::fromLatin1(
        QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256).toHex());
}

bool SyncPinnedTrust::accepts(const QList<QSslCertificate> &chain, const QString &host) const
{
    if (chain.isEmpty() || host.isEmpty())
        return false;
    // The key covers the host and each certificate in order, so a chain accepted for one host is
    // verified anew for another.
    QCryptographicHash key(QCryptographicHash::Sha256);
    key.addData(host.toUtf8());
    QDateTime validFrom;
    QDateTime validUntil;
    for (const QSslCertificate &certificate : chain) {
        key.addData(QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256));
        // The window is what all certificates share: January to June and March to December give
        // March to June. An invalid QDateTime sorts before every valid one, so the maximum needs
        // no special first step, but the minimum does.
        validFrom = std::max(validFrom, certificate.effectiveDate());
        validUntil = validUntil.isValid() ? std::min(validUntil, certificate.expiryDate())
                                          : certificate.expiryDate();
    }
    // The clock the full verification reads too.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A known chain is judged by its dates alone; outside the window it is refused without another
    // verification.
    if (const auto known = m_verified.constFind(key.result()); known != m_verified.cend())
        return known->first <= now && now <= known->second;
    if (!verifies(chain, host))
        return false;
    // Only successes are kept, so a refused chain is verified again next time.
    m_verified.insert(key.result(), {validFrom, validUntil});
    return true;
}

bool SyncPinnedTrust::verifies(const QList<QSslCertificate> &chain, const QString &host) const
{

    // Owns the parsed certificates. It is declared before the stack and the context, which only
    // point to them, and so is destroyed after both.
    std::vector<SyncPinnedTrustX509> certificates;
    std::vector<bool> pinned;
    for (const QSslCertificate &certificate : chain) {
        SyncPinnedTrustX509 parsed = syncPinnedTrustParse(certificate);
        if (!parsed)
            return false;
        pinned.push_back(m_anchors.contains(digest(certificate)));
        certificates.push_back(std::move(parsed));
    }
    if (std::find(pinned.cbegin(), pinned.cend(), true) == pinned.cend())
        return false;

    // Only the pinned certificates are roots; the system's roots play no part.
    const std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(),
                                                                        &X509_STORE_free);
    const std::unique_ptr<STACK_OF(X509), SyncPinnedTrustStackFree> untrusted(sk_X509_new_null());
    if (!store || !untrusted)
        return false;
    for (std::size_t index = 0; index < certificates.size(); ++index) {
        if (pinned[index] && X509_STORE_add_cert(store.get(), certificates[index].get()) != 1)
            return false;
        // The leaf is handed to the context as the certificate to verify; the others serve as
        // possible links to a pinned one.
        if (index > 0 && sk_X509_push(untrusted.get(), certificates[index].get()) <= 0)
            return false;
    }

    const std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> context(
        X509_STORE_CTX_new(), &X509_STORE_CTX_free);
    if (!context
        || X509_STORE_CTX_init(context.get(), store.get(), certificates.front().get(),
                               untrusted.get())
               != 1)
        return false;
    X509_STORE_CTX_set_purpose(context.get(), X509_PURPOSE_SSL_SERVER);
    X509_VERIFY_PARAM *parameters = X509_STORE_CTX_get0_param(context.get());
    // A pinned intermediate or leaf ends the chain without a self-signed root.
    X509_VERIFY_PARAM_set_flags(parameters, X509_V_FLAG_PARTIAL_CHAIN);
    const QByteArray hostBytes = host.toUtf8();
    // OpenSSL compares names and IP addresses with different entries of the certificate, so the
    // host's form decides which check is set. Without either, a valid chain for any other host
    // would pass.
    const bool hostSet = QHostAddress(host).isNull()
        ? X509_VERIFY_PARAM_set1_host(parameters, hostBytes.constData(), std::size_t(hostBytes.size())) == 1
        : X509_VERIFY_PARAM_set1_ip_asc(parameters, hostBytes.constData()) == 1;
    if (!hostSet)
        return false;
    // Only 1 means verified; errors can also come back as negative values, which a plain truth
    // test would accept.
    return X509_verify_cert(context.get()) == 1;
}
