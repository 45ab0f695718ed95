/*
 * Decodes and fingerprints raw Ed25519 public keys and verifies signatures with them through
 * OpenSSL. Key text passes three checks in decode: strict Base64, the length, and whether the
 * library can build a key from it. verify builds its key from the bytes again on each call and
 * does not depend on decode having run, so bytes that make no key give false.
 */
#include "sync/enrollment/SigningPublicKey.h"

#include "base/text/StrictBase64.h"

#include <QtCore/QCryptographicHash>

#include <openssl/evp.h>

#include <memory>

namespace {

constexpr qsizetype signingPublicKeySize = 32;

bool signingPublicKeyAccepted(const QByteArray &bytes)
{
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(bytes.constData()),
                                    size_t(bytes.size())),
        &EVP_PKEY_free);
    return key != nullptr;
}

} // namespace

std::optional<QByteArray> SigningPublicKey::decode(QStringView base64)
{
    const std::optional<QByteArray> bytes = StrictBase64::decode(base64);
    // The test for a missing value must come first, since the other two dereference it.
    if (!bytes || bytes->size() != signingPublicKeySize || !signingPublicKeyAccepted(*bytes))
        return std::nullopt;
    return bytes;
}

bool SigningPublicKey::verify(const QByteArray &keyBytes, const QByteArray &message,
                              const QByteArray &signature)
{
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(keyBytes.constData()),
                                    size_t(keyBytes.size())),
        &EVP_PKEY_free);
    // A key that cannot be built counts as a failed verification, so callers cannot tell it from a
    // wrong signature.
    if (!key)
        return false;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    // Ed25519 hashes the message itself, so no digest is named.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 means a match. OpenSSL can also return negative values for errors, which would count
    // as true if the result were used directly as a bool.
    return EVP_DigestVerify(context.get(),
                            reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char *>(message.constData()),
                            size_t(message.size()))
        == 1;
}

QString SigningPublicKey::fingerprint(const QByteArray &keyBytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(keyBytes, QCryptographicHash::Sha256).toHex());
}
