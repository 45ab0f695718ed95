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
    if (!bytes || bytes->size() != signingPublicKeySize || !signingPublicKeyAccepted(*bytes))
        return std::nullopt;
    return bytes;
}

QString SigningPublicKey::fingerprint(const QByteArray &keyBytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(keyBytes, QCryptographicHash::Sha256).toHex());
}
