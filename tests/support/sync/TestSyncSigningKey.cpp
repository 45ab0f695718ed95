/*
 * Makes a fresh Ed25519 key pair through OpenSSL on construction, hands out its raw public key and
 * signs messages with its private half. The pair stays in m_pair until the destructor frees it, so
 * signatures of one object verify only against that object's public key.
 */
#include "support/sync/TestSyncSigningKey.h"

#include <openssl/evp.h>

#include <stdexcept>

struct TestSyncSigningKey::Pair
{
    EVP_PKEY *key = nullptr;
};

TestSyncSigningKey::TestSyncSigningKey() : m_pair(std::make_unique<Pair>())
{
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    const bool made = context && EVP_PKEY_keygen_init(context) == 1
        && EVP_PKEY_keygen(context, &m_pair->key) == 1;
    // Freed before the throw, so a failed key leaves no context behind.
    EVP_PKEY_CTX_free(context);
    if (!made)
        throw std::runtime_error("no Ed25519 key");
}

TestSyncSigningKey::~TestSyncSigningKey()
{
    EVP_PKEY_free(m_pair->key);
}

QByteArray TestSyncSigningKey::publicKey() const
{
    QByteArray bytes(32, Qt::Uninitialized);
    size_t size = 32;
    EVP_PKEY_get_raw_public_key(m_pair->key, reinterpret_cast<unsigned char *>(bytes.data()), &size);
    return bytes;
}

QString TestSyncSigningKey::publicKeyBase64() const
{
    return QString::fromLatin1(publicKey().toBase64());
}

QByteArray TestSyncSigningKey::sign(const QByteArray &message) const
{
    QByteArray signature(64, Qt::Uninitialized);
    size_t size = 64;
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    // No digest is named because Ed25519 hashes the message itself; for the same reason the whole
    // message goes through one EVP_DigestSign call.
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_pair->key);
    EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &size,
                   reinterpret_cast<const unsigned char *>(message.constData()), message.size());
    EVP_MD_CTX_free(context);
    return signature;
}
