#pragma once

#include <QtCore/QString>

/** Why the keychain refused an operation; each status has German text. */
class KeychainError
{
public:
    enum class Status : qint32 {
        NotFound = 1,
        /** No secret service is installed or reachable. */
        Unavailable = 2,
        /** The keychain is locked or the user refused access. */
        AccessDenied = 3,
        Failed = 4,
    };

    KeychainError(Status status) : m_status(status) {}

    Status status() const { return m_status; }
    QString errorDescription() const;

    friend bool operator==(KeychainError, KeychainError) = default;

private:
    Status m_status;
};
