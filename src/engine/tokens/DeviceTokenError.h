/*
 * Describes a failed token operation by a single optional keychain error, from which the kind, the
 * message and the code are derived. Instances come from the two factories, as the constructor is
 * private.
 */
#pragma once

#include "base/error/TandorError.h"
#include "platform/keychain/KeychainError.h"

#include <optional>

/** A device token could not be read or kept. */
class DeviceTokenError : public TandorError
{
public:
    enum class Kind { Keychain, MalformedToken };

    static DeviceTokenError malformedToken() { return DeviceTokenError(std::nullopt); }
    static DeviceTokenError keychain(KeychainError error) { return DeviceTokenError(error); }

    Kind kind() const { return m_keychain ? Kind::Keychain : Kind::MalformedToken; }
    /** The keychain's refusal for Kind::Keychain; none otherwise. */
    std::optional<KeychainError> keychainError() const { return m_keychain; }

    QString errorDescription() const;

    std::optional<QString> germanDescription() const override { return errorDescription(); }
    QString domain() const override;
    int code() const override;

    friend bool operator==(const DeviceTokenError &a, const DeviceTokenError &b)
    {
        /* Two malformed-token errors are equal, since both hold none; otherwise the keychain
           errors decide. */
        return a.m_keychain == b.m_keychain;
    }

private:
    explicit DeviceTokenError(std::optional<KeychainError> keychain) : m_keychain(keychain) {}

    /* Its presence is the kind, so the two cannot disagree. */
    std::optional<KeychainError> m_keychain;
};
