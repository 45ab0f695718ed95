#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

/** The sync server's Ed25519 signing key as invitations and the enrollment file carry it. */
class SigningPublicKey
{
public:
    SigningPublicKey() = delete;

    /**
     * The key bytes of standard Base64 text (with padding) when they are exactly 32 bytes that
     * the cryptography library takes as an Ed25519 public key; none otherwise.
     */
    static std::optional<QByteArray> decode(QStringView base64);
    /** Whether `signature` (64 bytes) is the key's Ed25519 signature over `message`. */
    static bool verify(const QByteArray &keyBytes, const QByteArray &message,
                       const QByteArray &signature);
    /** SHA-256 of the key bytes as 64 lower-case hex digits. */
    static QString fingerprint(const QByteArray &keyBytes);
};
